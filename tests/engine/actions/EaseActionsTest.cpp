/*
 * Checks that an ease changes the pace of the action it wraps without changing its length or end
 * point. A table pairs each ease with the tween function it should follow, and one loop runs them
 * all on a move whose x position is the curve value times 1000. Two further tests check that
 * clones keep the rate and period, and that unusable settings are replaced while a missing inner
 * action is refused.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ActionTestSupport.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/EaseBackInOut.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/EaseBounceIn.h"
#include "engine/actions/EaseBounceInOut.h"
#include "engine/actions/EaseBounceOut.h"
#include "engine/actions/EaseElasticIn.h"
#include "engine/actions/EaseElasticInOut.h"
#include "engine/actions/EaseElasticOut.h"
#include "engine/actions/EaseExponentialIn.h"
#include "engine/actions/EaseExponentialOut.h"
#include "engine/actions/EaseIn.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/EaseOut.h"
#include "engine/actions/EaseSineIn.h"
#include "engine/actions/EaseSineInOut.h"
#include "engine/actions/EaseSineOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Tween.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using actions_test::ActionsTest;
using actions_test::kFrame;
using test_support::LogCapture;

// One row of the table: wrap puts the ease around an action, and curve gives the expected progress
// for a time from 0 to 1. std::function lets a row hold either a lambda or a plain tween function.
struct EaseCase {
    std::string name;
    std::function<ActionInterval*(ActionInterval*)> wrap;
    std::function<float(float)> curve;
};

TEST_F(ActionsTest, EasesReshapeTheirInnerActionFrameByFrame) {
    // The elastic curves can take a period as a second argument, so their rows call them through
    // lambdas that fix how many are passed; the one-argument curves are named directly.
    const EaseCase cases[] = {
        {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2.5f); },
         [](float t) { return tween::easeIn(t, 2.5f); }},
        {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2.5f); },
         [](float t) { return tween::easeOut(t, 2.5f); }},
        {"EaseInOut", [](ActionInterval* a) { return EaseInOut::create(a, 3.f); },
         [](float t) { return tween::easeInOut(t, 3.f); }},
        {"EaseSineIn", [](ActionInterval* a) { return EaseSineIn::create(a); }, tween::sineIn},
        {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, tween::sineOut},
        {"EaseSineInOut", [](ActionInterval* a) { return EaseSineInOut::create(a); }, tween::sineInOut},
        {"EaseBackIn", [](ActionInterval* a) { return EaseBackIn::create(a); }, tween::backIn},
        {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, tween::backOut},
        {"EaseBackInOut", [](ActionInterval* a) { return EaseBackInOut::create(a); }, tween::backInOut},
        {"EaseBounceIn", [](ActionInterval* a) { return EaseBounceIn::create(a); }, tween::bounceIn},
        {"EaseBounceOut", [](ActionInterval* a) { return EaseBounceOut::create(a); }, tween::bounceOut},
        {"EaseBounceInOut", [](ActionInterval* a) { return EaseBounceInOut::create(a); }, tween::bounceInOut},
        {"EaseElasticIn", [](ActionInterval* a) { return EaseElasticIn::create(a); },
         [](float t) { return tween::elasticIn(t); }},
        {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); },
         [](float t) { return tween::elasticOut(t); }},
        {"EaseElasticOut45", [](ActionInterval* a) { return EaseElasticOut::create(a, 0.45f); },
         [](float t) { return tween::elasticOut(t, 0.45f); }},
        {"EaseElasticInOut", [](ActionInterval* a) { return EaseElasticInOut::create(a); },
         [](float t) { return tween::elasticInOut(t); }},
        {"EaseExponentialIn", [](ActionInterval* a) { return EaseExponentialIn::create(a); },
         tween::exponentialIn},
        {"EaseExponentialOut", [](ActionInterval* a) { return EaseExponentialOut::create(a); },
         tween::exponentialOut},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh node per row starts at x = 0, so what an earlier ease left behind cannot affect
        // the next.
        Node* n = addNode();
        ActionInterval* ease = c.wrap(MoveTo::create(1.f, Vec2(1000, 0)));
        ASSERT_NE(ease, nullptr);
        EXPECT_FLOAT_EQ(ease->getDuration(), 1.f);
        n->runAction(ease);
        int done = 0;
        // These are frame numbers counted from the start of the ease, so each pass runs only the
        // difference: 6 frames, then 9, then 6. The last, 59, is one frame before the end.
        for (int f : {6, 15, 21, 30, 40, 45, 54, 59}) {
            frames(f - done);
            done = f;
            // With EaseIn at rate 2.5, frame 30 is t = 0.5 and x should be 1000 * 0.5^2.5, about
            // 176.8. The tolerance of 0.05 allows the curve to be off by only 0.00005.
            EXPECT_NEAR(n->getPositionX(), 1000.f * c.curve(f * kFrame), 0.05f) << "frame " << f;
        }
        frames(1);
        // The end is compared exactly, so every ease must bring its inner action to full
        // completion on the last frame, including the curves that swing past the target on the
        // way.
        EXPECT_EQ(n->getPositionX(), 1000.f);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, EasesCloneWithTheirSettings) {
    Node* a = addNode();
    Node* b = addNode();
    auto* ease = EaseIn::create(MoveBy::create(1.f, Vec2(100, 0)), 3.f);
    auto* spring = EaseElasticOut::create(MoveBy::create(1.f, Vec2(0, 100)), 0.6f);
    // The clones go on one node and the originals on the other. Each pair moves along different
    // axes by relative amounts, so both eases show up in a single position and neither overwrites
    // the other.
    a->runAction(ease->clone());
    a->runAction(spring->clone());
    b->runAction(ease);
    b->runAction(spring);
    // These clones are taken from actions that are already on a node, and they must carry the
    // settings all the same.
    EXPECT_FLOAT_EQ(ease->clone()->getRate(), 3.f);
    EXPECT_FLOAT_EQ(spring->clone()->getPeriod(), 0.6f);
    frames(24);
    EXPECT_EQ(a->getPosition(), b->getPosition());
    // 24 frames are t = 0.4, and 0.4 cubed is 0.064, so x is about 6.4. This ties the result to
    // the rate itself, as two equal positions could both be wrong.
    EXPECT_NEAR(a->getPositionX(), 100.f * std::pow(0.4f, 3.f), 1e-3);
}

TEST_F(ActionsTest, BadEaseSettingsFallBackToSafeOnes) {
    LogCapture log(engine::LogLevel::Error);
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
    EXPECT_TRUE(log.contains("null inner"));
    // A rate of 0 is replaced by 1, which leaves the timing linear, and a negative period by the
    // default one. Both calls still return a usable ease and log an error, whereas a null inner
    // action gives null.
    auto* flat = EaseIn::create(MoveTo::create(1.f, Vec2(1, 1)), 0.f);
    auto* still = EaseElasticIn::create(MoveTo::create(1.f, Vec2(1, 1)), -2.f);
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(flat->getRate(), 1.f);
    EXPECT_EQ(still->getPeriod(), tween::kElasticPeriod);
    EXPECT_TRUE(log.contains("rate"));
    EXPECT_TRUE(log.contains("period"));
}

}  // namespace
