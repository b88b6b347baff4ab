/*
 * Plays short sprite-frame animations on one sprite and checks which frame it shows after a given
 * number of 1/60 s steps. The fixture builds four frames and starts the sprite on the fourth,
 * which the animations leave out, so the shown index tells an untouched or restored sprite from an
 * animated one. The tests step the scene with frames() and read the result by comparing frame
 * pointers, for plain timing, loops, stopping, reversal and null, empty or negative input.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/RepeatForever.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Texture2D.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using actions_test::ActionsTest;
using test_support::LogCapture;

class AnimateTest : public ActionsTest {
protected:
    // The base runs first: it takes the live-object count before anything is created here and
    // makes the scene that the sprite joins. A failed ASSERT leaves this method early, and gtest
    // then skips the test body.
    void SetUp() override {
        ActionsTest::SetUp();
        Texture2D* texture = Texture2D::createWithColor(Color4B(10, 20, 30, 255));
        ASSERT_NE(texture, nullptr);
        for (int i = 0; i < 4; ++i) {
            SpriteFrame* f = SpriteFrame::create(texture, Rect(0, 0, 1, 1));
            ASSERT_NE(f, nullptr);
            frames_.emplace_back(f);
        }
        sprite_ = Sprite::createWithSpriteFrame(frames_[3].get());
        ASSERT_NE(sprite_, nullptr);
        scene_->addChild(sprite_);
    }
    void TearDown() override {
        // These references must go before the base compares live counts, or the frames would be
        // reported as leaks.
        frames_.clear();
        ActionsTest::TearDown();
    }
    /// Frames 0..2 of the set, `delay` each.
    Animation* threeFrames(float delay, unsigned int loops = 1) {
        return Animation::createWithSpriteFrames({frames_[0].get(), frames_[1].get(), frames_[2].get()},
                                                 delay, loops);
    }
    /// Which of our frames the sprite shows (-1 for none of them).
    int shown() const {
        for (size_t i = 0; i < frames_.size(); ++i) {
            if (sprite_->getSpriteFrame() == frames_[i].get()) return static_cast<int>(i);
        }
        return -1;
    }

    std::vector<RefPtr<SpriteFrame>> frames_;
    Sprite* sprite_ = nullptr;
};

TEST_F(AnimateTest, FrameIShowsFromTimeIDelay) {
    Animation* anim = threeFrames(0.1f);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    sprite_->runAction(Animate::create(anim));
    EXPECT_EQ(shown(), 3);  // nothing changes before the first frame
    frames(1);
    EXPECT_EQ(shown(), 0);
    frames(4);
    EXPECT_EQ(shown(), 0);
    frames(1);  // 0.1 s
    EXPECT_EQ(shown(), 1);
    frames(6);  // 0.2 s
    EXPECT_EQ(shown(), 2);
    // Frame 17 of 18, one short of the 0.3 s end, so the action must still be running.
    frames(5);
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 1u);
    frames(1);  // 0.3 s: the end, last frame stays
    EXPECT_EQ(shown(), 2);
    EXPECT_EQ(sprite_->getNumberOfRunningActions(), 0u);
}

TEST_F(AnimateTest, LoopsPlayTheFramesAgainAndRestoreGoesBack) {
    Animation* anim = threeFrames(0.1f, 2);
    anim->setRestoreOriginalFrame(true);
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.6f);
    sprite_->runAction(Animate::create(anim));
    // 18 frames are 0.3 s, one full loop. Both loops end at frame 36, so the check at frame 35
    // below is the last before the restore.
    frames(18);  // second loop starts
    EXPECT_EQ(shown(), 0);
    frames(12);
    EXPECT_EQ(shown(), 2);
    frames(5);
    EXPECT_EQ(shown(), 2);
    frames(1);  // done: back to what it showed before
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimateTest, StoppingARestoringAnimationPutsTheOriginalBack) {
    Animation* anim = threeFrames(0.1f);
    anim->setRestoreOriginalFrame(true);
    Action* a = sprite_->runAction(Animate::create(anim));
    // 7 frames are 0.117 s, inside the second frame's span of 0.1 to 0.2 s, so the sprite differs
    // from its original when the action is stopped.
    frames(7);
    EXPECT_EQ(shown(), 1);
    sprite_->stopAction(a);
    EXPECT_EQ(shown(), 3);
}

TEST_F(AnimateTest, RepeatForeverCyclesWithoutDrift) {
    sprite_->runAction(RepeatForever::create(Animate::create(threeFrames(0.05f))));
    // 0.05 s per frame is 3 frames of 1/60 s and a cycle is 9: frame f shows (f / 3) % 3, after
    // a hundred cycles as on the first.
    for (int f = 1; f <= 900; ++f) {
        frames(1);
        ASSERT_EQ(shown(), (f / 3) % 3) << "frame " << f;
    }
}

TEST_F(AnimateTest, ReverseAndCloneShareFrames) {
    // Only the reverse is run, so the RefPtr is what holds the forward action across the frames
    // until it is cloned.
    RefPtr<Animate> forward = Animate::create(threeFrames(0.1f));
    sprite_->runAction(forward->reverse());
    frames(1);
    EXPECT_EQ(shown(), 2);
    frames(6);
    EXPECT_EQ(shown(), 1);
    Animate* copy = forward->clone();
    EXPECT_EQ(copy->getAnimation(), forward->getAnimation());
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.3f);
}

TEST_F(AnimateTest, BadAnimationsDoNoHarm) {
    LogCapture log(engine::LogLevel::Error);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
    // The null entries are dropped and the negative delay becomes 0, which leaves one frame in an
    // animation of no length.
    Animation* holes = Animation::createWithSpriteFrames({nullptr, frames_[1].get(), nullptr}, -1.f);
    ASSERT_NE(holes, nullptr);
    EXPECT_EQ(holes->getFrames().size(), 1u);
    EXPECT_EQ(holes->getDelayPerUnit(), 0.f);
    EXPECT_TRUE(log.contains("null sprite frame"));
    EXPECT_TRUE(log.contains("delay"));
    sprite_->runAction(Animate::create(holes));
    // An animation without frames has nothing to show, so the sprite must keep the frame that the
    // one before it set.
    sprite_->runAction(Animate::create(Animation::createWithSpriteFrames({}, 0.1f)));
    Node* plain = addNode();
    plain->runAction(Animate::create(threeFrames(0.1f)));
    EXPECT_TRUE(log.contains("not a sprite"));
    // 20 frames outlast the 0.3 s (18 frames) of the animation on the plain node, which must
    // finish there without a sprite to change.
    frames(20);
    EXPECT_EQ(shown(), 1);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

}  // namespace
