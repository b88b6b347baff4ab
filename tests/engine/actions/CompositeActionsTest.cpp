/*
 * Checks how actions built from other actions share out time: in sequence, side by side, repeated,
 * endless and under an ease. Each test puts a composite on a node, steps the scene by whole frames
 * of 1/60 s, then compares the node's state and the recorded call frames with values worked out
 * from the durations. Many checks come in pairs, one frame before an end and on it, so an action
 * finishing a frame early or late fails. The call list lasts for a whole test, so a test that
 * reuses it for a second run clears it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackOut.h"
#include "engine/actions/EaseSineIn.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using actions_test::ActionsTest;
using actions_test::kFrame;
using test_support::LogCapture;

class CompositeActionsTest : public ActionsTest {
protected:
    /// A call that notes the frame it ran on.
    CallFunc* noteFrame() {
        // The director's count still holds the finished frames while an action runs, so 1 is added
        // to name the current one: a call during the first frame sees 0 and notes 1.
        return CallFunc::create([this] { calls.push_back(frameNumber() + 1); });
    }
    std::vector<int> calls;  // frame numbers (1-based) of the calls
};

TEST_F(CompositeActionsTest, SequenceHandsLeftoverTimeToTheNextStep) {
    Node* n = addNode();
    // 0.51 s ends 0.6 of a frame into frame 31; the rest of that frame belongs to the second move.
    n->runAction(
        Sequence::create(MoveBy::create(0.51f, Vec2(50, 0)), MoveBy::create(0.49f, Vec2(0, 50)), nullptr));
    frames(30);
    // After 30 frames 0.5 of the 0.51 s have passed, so x is about 49.02 and the second move has
    // not begun.
    EXPECT_NEAR(n->getPositionX(), 50.f * (30.f / 60.f) / 0.51f, 1e-3);
    EXPECT_EQ(n->getPositionY(), 0.f);
    frames(1);
    EXPECT_NEAR(n->getPositionX(), 50.f, 1e-4);
    // 31 frames are 0.51667 s, which leaves 0.00667 s for the second move: y is about 0.68. If the
    // leftover were dropped, y would still be 0 here and the whole sequence would end a frame
    // late.
    EXPECT_NEAR(n->getPositionY(), 50.f * (31.0 / 60.0 - 0.51) / 0.49, 1e-3);
    frames(28);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(50, 50), 1e-4f));
}

TEST_F(CompositeActionsTest, TwoHalfSecondMovesEndOnFrameSixty) {
    Node* n = addNode();
    n->runAction(
        Sequence::create(MoveTo::create(0.5f, Vec2(30, 0)), MoveTo::create(0.5f, Vec2(30, 30)), nullptr));
    frames(59);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_LT(n->getPositionY(), 30.f);
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    // Compared exactly, so the last step has to land on its target and not merely near it,
    // whatever rounding the summed frame times carry.
    EXPECT_EQ(n->getPosition(), Vec2(30, 30));
}

TEST_F(CompositeActionsTest, InstantsRunWhenReachedAndZeroLengthStepsCompleteAtOnce) {
    Node* n = addNode();
    n->runAction(Sequence::create(DelayTime::create(0.5f), noteFrame(), DelayTime::create(0.25f), noteFrame(),
                                  nullptr));
    // The delays end at 0.5 s and 0.75 s, which are frames 30 and 45; frame 44 shows that the
    // second call has not come early.
    frames(44);
    EXPECT_EQ(calls, (std::vector<int>{30}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(calls, (std::vector<int>{30, 45}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);

    calls.clear();
    Node* m = addNode();
    m->runAction(Sequence::create(noteFrame(), DelayTime::create(0.f), Place::create(Vec2(5, 5)), noteFrame(),
                                  MoveBy::create(1.f, Vec2(60, 0)), nullptr));
    frames(1);
    EXPECT_EQ(calls, (std::vector<int>{46, 46}));
    // The instants and the zero delay use up no time, so the move gets the whole frame: it starts
    // from the placed x of 5 and adds 60 / 60 = 1.
    EXPECT_NEAR(m->getPositionX(), 6.f, 1e-4);
}

TEST_F(CompositeActionsTest, SequencesOfInstantsOrNothingFinishInOneFrame) {
    Node* n = addNode();
    n->runAction(Sequence::create(noteFrame(), noteFrame(), Place::create(Vec2(3, 4)), nullptr));
    // An empty list still gives an action that can be run, and it must finish like the others
    // instead of staying on the node.
    n->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    frames(1);
    EXPECT_EQ(calls, (std::vector<int>{1, 1}));
    EXPECT_EQ(n->getPosition(), Vec2(3, 4));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActionsTest, NestedSequencesKeepFrameExactTiming) {
    Node* n = addNode();
    // The inner sequence lasts 0.5 s with its call halfway, at frame 15. The outer calls follow at
    // frame 30, when the inner one ends, and at frame 60.
    auto* inner = Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), noteFrame(),
                                   MoveBy::create(0.25f, Vec2(10, 0)), nullptr);
    n->runAction(
        Sequence::create(inner, noteFrame(), MoveBy::create(0.5f, Vec2(0, 10)), noteFrame(), nullptr));
    frames(59);
    EXPECT_EQ(calls, (std::vector<int>{15, 30}));
    frames(1);
    EXPECT_EQ(calls, (std::vector<int>{15, 30, 60}));
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(20, 10), 1e-4f));
}

TEST_F(CompositeActionsTest, SequenceFromAVectorSkipsNullEntries) {
    LogCapture log(engine::LogLevel::Error);
    Node* n = addNode();
    // Only the vector form can carry a null in the middle, because in the argument form a nullptr
    // ends the list. The step after the null must still run.
    std::vector<FiniteTimeAction*> steps{MoveBy::create(0.5f, Vec2(10, 0)), nullptr, noteFrame()};
    auto* seq = Sequence::create(steps);
    ASSERT_NE(seq, nullptr);
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.5f);
    n->runAction(seq);
    frames(30);
    EXPECT_EQ(calls, (std::vector<int>{30}));
    EXPECT_TRUE(log.contains("null action"));
}

TEST_F(CompositeActionsTest, SpawnRunsSideBySideForTheLongestLength) {
    // Both ways to build a spawn go through the same checks. The second pass starts at frame 60 of
    // the same test, hence the cleared list and the call frame measured from start.
    for (bool fromVector : {false, true}) {
        SCOPED_TRACE(fromVector);
        calls.clear();
        Node* n = addNode();
        int start = frameNumber();
        auto* move = MoveTo::create(1.f, Vec2(60, 0));
        auto* fade = FadeTo::create(0.5f, 0);
        auto* note = noteFrame();
        Spawn* spawn = fromVector ? Spawn::create(std::vector<FiniteTimeAction*>{move, fade, note})
                                  : Spawn::create(move, fade, note, nullptr);
        ASSERT_NE(spawn, nullptr);
        EXPECT_FLOAT_EQ(spawn->getDuration(), 1.f);
        n->runAction(spawn);
        frames(1);
        EXPECT_EQ(calls, (std::vector<int>{start + 1}));
        frames(29);
        // The fade ends at frame 30, halfway through the move. From there it has to hold opacity 0
        // until the spawn ends at frame 60.
        EXPECT_EQ(n->getOpacity(), 0);
        EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3);
        frames(29);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        EXPECT_EQ(n->getOpacity(), 0);
        frames(1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(n->getPositionX(), 60.f);
        EXPECT_EQ(calls.size(), 1u);
    }
}

TEST_F(CompositeActionsTest, RepeatRunsTheActionAndItsInstantsExactlyNTimes) {
    Node* n = addNode();
    n->runAction(
        Repeat::create(Sequence::create(MoveBy::create(0.25f, Vec2(10, 0)), noteFrame(), nullptr), 3));
    frames(44);
    EXPECT_EQ(calls, (std::vector<int>{15, 30}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(calls, (std::vector<int>{15, 30, 45}));
    EXPECT_NEAR(n->getPositionX(), 30.f, 1e-4);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    // Half a second more, enough for two further runs, shows that the count stops at three.
    frames(30);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(CompositeActionsTest, RepeatOfAnInstantRunsAllAtOnceAndZeroTimesNever) {
    Node* n = addNode();
    int count = 0;
    n->runAction(Repeat::create(CallFunc::create([&count] { ++count; }), 4));
    // Zero repeats must not run the inner action even once, whether it is an instant or has a
    // length, and must still finish.
    n->runAction(Repeat::create(noteFrame(), 0));
    n->runAction(Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 0));
    frames(1);
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(n->getPositionX(), 0.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActionsTest, RepeatForeverCarriesOvershootWithoutDrift) {
    Node* n = addNode();
    // 0.3125 s is 18.75 frames: every run ends mid-frame, so a lost remainder would add up fast.
    const double period = 0.3125;
    n->runAction(RepeatForever::create(
        Sequence::create(Place::create(Vec2::ZERO), MoveBy::create(0.3125f, Vec2(100, 0)), nullptr)));
    int done = 0;
    // Frame 18 is the last of the first run (x = 96) and frame 19 is 0.25 of a frame into the
    // second (x about 1.33). At frame 1000, 53 runs are done and x is about 33.3.
    for (int target : {1, 18, 19, 20, 100, 317, 601, 1000}) {
        frames(target - done);
        done = target;
        const double elapsed = target * static_cast<double>(kFrame);
        const double phase = std::fmod(elapsed, period) / period;
        SCOPED_TRACE(target);
        EXPECT_NEAR(n->getPositionX(), 100.0 * phase, 1e-2);
    }
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(CompositeActionsTest, RepeatForeverLoopsEndOnTheFramesTheyAreDue) {
    Node* n = addNode();
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.5f), noteFrame(), nullptr)));
    frames(300);
    std::vector<int> expected;
    for (int i = 1; i <= 10; ++i) expected.push_back(30 * i);
    EXPECT_EQ(calls, expected);
}

TEST_F(CompositeActionsTest, RepeatForeverOfAnInstantRunsOncePerFrame) {
    Node* n = addNode();
    // A run of no length uses up none of the frame, so passing the leftover on as timed loops do
    // would never end. One run per frame is the rule.
    n->runAction(RepeatForever::create(Sequence::create(noteFrame(), nullptr)));
    frames(3);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
}

TEST_F(CompositeActionsTest, EasedSequenceMapsEasedTimeOntoItsSteps) {
    Node* n = addNode();
    n->runAction(EaseSineIn::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100)), nullptr)));
    frames(30);
    const double eased = 1.0 - std::cos(0.5 * std::numbers::pi / 2);  // 0.293 s of the sequence
    // Half the time has passed, but the eased time is only 0.293 s, still within the first move: x
    // is about 58.6 and y has not started.
    EXPECT_NEAR(n->getPositionX(), 100.0 * eased / 0.5, 1e-2);
    EXPECT_EQ(n->getPositionY(), 0.f);
    frames(30);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(100, 100), 1e-3f));
}

TEST_F(CompositeActionsTest, OvershootingEaseCarriesTheLastStepPastItsEnd) {
    Node* sequenced = addNode();
    Node* spawned = addNode();
    sequenced->runAction(EaseBackOut::create(
        Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100)), nullptr)));
    // The move spans the whole spawn and follows the ease past its end, while the shorter scale is
    // already complete and must stay at 2.
    spawned->runAction(EaseBackOut::create(
        Spawn::create(MoveBy::create(1.f, Vec2(100, 0)), ScaleTo::create(0.5f, 2.f), nullptr)));
    float highest = 0.f, furthest = 0.f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        highest = std::max(highest, sequenced->getPositionY());
        furthest = std::max(furthest, spawned->getPositionX());
        EXPECT_LE(spawned->getScale(), 2.f);
    }
    // The second move covers only the last half, so overshoot counts double there: an eased time
    // of 1.025 gives it (1.025 - 0.5) / 0.5 = 1.05, or y = 105. The spawned move needs a full 1.05
    // to reach 105.
    EXPECT_GT(highest, 105.f);
    EXPECT_GT(furthest, 105.f);
    EXPECT_TRUE(sequenced->getPosition().fuzzyEquals(Vec2(100, 100), 1e-3f));
    EXPECT_NEAR(spawned->getPositionX(), 100.f, 1e-3);
    EXPECT_EQ(spawned->getScale(), 2.f);
}

TEST_F(CompositeActionsTest, BadCompositesAreRefused) {
    LogCapture log(engine::LogLevel::Error);
    EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    // Unlike the two repeats, a spawn without steps is not refused: it is a valid action of zero
    // length.
    Spawn* empty = Spawn::create(nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getDuration(), 0.f);
    EXPECT_TRUE(log.contains("Repeat: null action"));
    EXPECT_TRUE(log.contains("RepeatForever: null action"));
}

}  // namespace
