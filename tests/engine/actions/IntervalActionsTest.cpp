/*
 * Checks actions that change a node over time: that they pass through the right halfway value,
 * land exactly on their end value, and stop on the right frame. The tests run them on fresh nodes
 * at sixty frames a second, so 30 frames are half of a 1 s action. Later tests cover what is built
 * from other actions: reverses, clones, sequences and eases. Relative actions can be reversed and
 * added together, while absolute ones know just their target and report an error when asked for a
 * reverse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

#include "ActionTestSupport.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseSineIn.h"
#include "engine/actions/EaseSineOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Place.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/RotateTo.h"
#include "engine/actions/ScaleBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintTo.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using actions_test::ActionsTest;
using test_support::LogCapture;

struct EndCase {
    std::string name;
    // Sets the start value before the action begins, for the cases where the node's default will
    // not do.
    std::function<void(Node*)> prepare;
    std::function<Action*()> make;  // a 1 s action
    std::function<float(Node*)> read;
    float mid;  // value after 30 frames
    float end;
    // Zero where the halfway value is a whole number the node can hold. FadeOut's 127.5 falls
    // between two opacity steps, so it is allowed 0.5.
    float midTolerance;
};

TEST_F(ActionsTest, OneSecondActionsEndOnExactlyTheSixtiethFrame) {
    auto none = [](Node*) {};
    // The halfway values follow from the start. MoveBy goes from 10 by -60 to -50, passing -20;
    // ScaleBy multiplies, so 2 goes to 1 through 1.5; FadeTo goes from 255 to 55 through 155.
    const EndCase cases[] = {
        {"MoveTo", none, [] { return MoveTo::create(1.f, Vec2(120, -60)); },
         [](Node* n) { return n->getPositionX(); }, 60.f, 120.f, 1e-3f},
        {"MoveBy", [](Node* n) { n->setPosition(10, 10); }, [] { return MoveBy::create(1.f, Vec2(0, -60)); },
         [](Node* n) { return n->getPositionY(); }, -20.f, -50.f, 1e-3f},
        {"ScaleTo", none, [] { return ScaleTo::create(1.f, 3.f); }, [](Node* n) { return n->getScaleX(); },
         2.f, 3.f, 1e-5f},
        {"ScaleToXY", none, [] { return ScaleTo::create(1.f, 2.f, 4.f); },
         [](Node* n) { return n->getScaleY(); }, 2.5f, 4.f, 1e-5f},
        {"ScaleBy", [](Node* n) { n->setScale(2.f); }, [] { return ScaleBy::create(1.f, 0.5f); },
         [](Node* n) { return n->getScaleX(); }, 1.5f, 1.f, 1e-5f},
        {"FadeTo", none, [] { return FadeTo::create(1.f, 55); },
         [](Node* n) { return static_cast<float>(n->getOpacity()); }, 155.f, 55.f, 0.f},
        {"FadeOut", none, [] { return FadeOut::create(1.f); },
         [](Node* n) { return static_cast<float>(n->getOpacity()); }, 127.5f, 0.f, 0.5f},
        {"FadeIn", [](Node* n) { n->setOpacity(55); }, [] { return FadeIn::create(1.f); },
         [](Node* n) { return static_cast<float>(n->getOpacity()); }, 155.f, 255.f, 0.f},
        {"TintTo", none, [] { return TintTo::create(1.f, 55, 0, 255); },
         [](Node* n) { return static_cast<float>(n->getColor().r); }, 155.f, 55.f, 0.f},
        {"TintToColor", none, [] { return TintTo::create(1.f, Color3B(0, 55, 255)); },
         [](Node* n) { return static_cast<float>(n->getColor().g); }, 155.f, 55.f, 0.f},
        {"RotateBy", none, [] { return RotateBy::create(1.f, 90.f); },
         [](Node* n) { return n->getRotation(); }, 45.f, 90.f, 1e-3f},
        // 0 to 270 is a quarter turn back, not three quarters forward.
        {"RotateTo", none, [] { return RotateTo::create(1.f, 270.f); },
         [](Node* n) { return n->getRotation(); }, 315.f, 270.f, 1e-3f},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = addNode();
        c.prepare(n);
        n->runAction(c.make());
        frames(30);
        EXPECT_NEAR(c.read(n), c.mid, c.midTolerance);
        // Frame 59 must still be short of the end with the action running; one frame more must
        // finish it. This catches a clock whose rounding ends the action a frame early or late.
        frames(29);
        EXPECT_NE(c.read(n), c.end) << "ended early";
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
        frames(1);
        // Compared exactly, unlike the halfway value: the last step must set the end value itself,
        // with no residue from adding up sixty frame times.
        EXPECT_EQ(c.read(n), c.end);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionsTest, DelayTimeRunsItsWholeLengthAndNoMore) {
    Node* n = addNode();
    n->runAction(DelayTime::create(0.5f));
    frames(29);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, MovesOnOneNodeAddUpAndFollowOutsideChanges) {
    Node* n = addNode();
    n->runAction(MoveBy::create(1.f, Vec2(100, 0)));
    n->runAction(MoveBy::create(0.5f, Vec2(0, 50)));
    frames(30);
    // Both moves write the position, so each has to add its own share and not restore a path
    // worked out at its start. After 30 frames x has half of 100 and y the whole 50.
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(50, 50), 1e-3f));
    // A drag in the middle shifts the rest of the move with it.
    n->setPosition(n->getPositionX(), 0);
    // The y move is over, so the y of 0 set from outside stays, while x goes on to 100.
    frames(30);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(100, 0), 1e-3f));
}

// The start is shifted by whole turns to lie within half a turn of the target, so the last value
// is the angle asked for. From 350 to 10 it runs from -10 to 10, halfway 0; from 10 to 350 it runs
// from 370 to 350, halfway 360; -720 counts as 0.
TEST_F(ActionsTest, RotateToTakesTheShortWayAndLandsOnTheAngle) {
    struct Case {
        float from, to, mid;
    };
    for (const Case& c :
         {Case{350, 10, 0}, Case{10, 350, 360}, Case{0, 90, 45}, Case{-720, 30, 15}, Case{45, 45, 45}}) {
        SCOPED_TRACE(c.from);
        Node* n = addNode();
        n->setRotation(c.from);
        n->runAction(RotateTo::create(1.f, c.to));
        frames(30);
        EXPECT_NEAR(n->getRotation(), c.mid, 1e-3);
        frames(30);
        EXPECT_EQ(n->getRotation(), c.to);
    }
}

TEST_F(ActionsTest, ZeroAndBadDurationsFinishOnTheFirstFrame) {
    LogCapture log(engine::LogLevel::Error);
    // Negative, NaN and infinite durations are treated like zero: the target is reached on the
    // first frame and the action is gone, so none of them can leave an action running for good.
    for (float d : {0.f, -1.f, NAN, INFINITY}) {
        SCOPED_TRACE(d);
        Node* n = addNode();
        n->runAction(MoveTo::create(d, Vec2(40, 40)));
        frames(1);
        EXPECT_EQ(n->getPosition(), Vec2(40, 40));
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
    EXPECT_TRUE(log.contains("duration"));
}

// Each reverse is made before its original has run, so it must come from the action's own
// parameters and not from the node. The three sequences touch different properties and can run
// side by side.
TEST_F(ActionsTest, ReversedActionsUndoTheOriginal) {
    Node* n = addNode(Vec2(10, 20));
    n->setScale(2.f);
    n->setRotation(30.f);
    auto* move = MoveBy::create(0.5f, Vec2(30, -40));
    auto* scale = ScaleBy::create(0.5f, 4.f);
    auto* turn = RotateBy::create(0.5f, 90.f);
    n->runAction(Sequence::create(move, move->reverse(), nullptr));
    n->runAction(Sequence::create(scale, scale->reverse(), nullptr));
    n->runAction(Sequence::create(turn, turn->reverse(), nullptr));
    frames(30);
    // Halfway the originals are done: (10, 20) plus (30, -40) is (40, -20), scale 2 times 4 is 8,
    // and 30 plus 90 is 120 degrees.
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(40, -20), 1e-3f));
    EXPECT_FLOAT_EQ(n->getScale(), 8.f);
    EXPECT_FLOAT_EQ(n->getRotation(), 120.f);
    frames(30);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(10, 20), 1e-3f));
    EXPECT_FLOAT_EQ(n->getScale(), 2.f);
    EXPECT_FLOAT_EQ(n->getRotation(), 30.f);
}

TEST_F(ActionsTest, ReverseOfASequenceRunsTheReversedStepsBackwards) {
    Node* n = addNode(Vec2(10, 20));
    auto* there =
        Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), MoveBy::create(0.5f, Vec2(0, 20)), nullptr);
    // Backwards means y by -20 first, then x by -10. The check at (10, 0) tells this order from
    // the other, which would pass through (0, 20).
    n->runAction(there->reverse());
    frames(30);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(10, 0), 1e-3f));
    frames(30);
    EXPECT_TRUE(n->getPosition().fuzzyEquals(Vec2(0, 0), 1e-3f));
}

TEST_F(ActionsTest, FadesReverseIntoEachOtherAndEasesSwapSides) {
    RefPtr<FadeIn> in = FadeIn::create(0.5f);
    // The static type is just FadeTo, so the cast below is what shows that a FadeOut came back.
    RefPtr<FadeTo> out = in->reverse();
    ASSERT_NE(dynamic_cast<FadeOut*>(out.get()), nullptr);
    EXPECT_FLOAT_EQ(out->getDuration(), 0.5f);
    EXPECT_NE(dynamic_cast<FadeIn*>(out->reverse()), nullptr);

    Node* n = addNode();
    RefPtr<EaseSineIn> ease = EaseSineIn::create(MoveBy::create(1.f, Vec2(100, 0)));
    Action* back = ease->reverse();
    auto* sineOut = dynamic_cast<EaseSineOut*>(back);
    ASSERT_NE(sineOut, nullptr);
    n->runAction(back);
    frames(30);
    // The reversed ease must swap curve as well as direction. Sine-out at half time gives
    // sin(45°), about -70.7; keeping sine-in would give about -29.3.
    EXPECT_NEAR(n->getPositionX(), -100.f * std::sin(0.5 * std::numbers::pi / 2), 1e-2);
    frames(30);
    EXPECT_NEAR(n->getPositionX(), -100.f, 1e-3);
}

// MoveTo does not know where it will start, and a scale by 0 would need a factor of 1/0. A
// sequence or an ease has no reverse if something inside it has none: here Place spoils the
// sequence, though its MoveBy could be reversed.
TEST_F(ActionsTest, ActionsWithoutAReverseSayNull) {
    LogCapture log(engine::LogLevel::Error);
    RefPtr<MoveTo> to = MoveTo::create(1.f, Vec2(1, 1));
    RefPtr<ScaleBy> flat = ScaleBy::create(1.f, 0.f);
    RefPtr<Sequence> seq =
        Sequence::create(MoveBy::create(1.f, Vec2(1, 1)), Place::create(Vec2::ZERO), nullptr);
    EXPECT_EQ(to->reverse(), nullptr);
    EXPECT_EQ(flat->reverse(), nullptr);
    EXPECT_EQ(seq->reverse(), nullptr);
    EXPECT_EQ(EaseSineIn::create(MoveTo::create(1.f, Vec2(1, 1)))->reverse(), nullptr);
    EXPECT_TRUE(log.contains("reverse"));
}

TEST_F(ActionsTest, ClonesRunOnTheirOwn) {
    Node* a = addNode(Vec2(0, 0));
    Node* b = addNode(Vec2(100, 0));
    auto* original = Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), FadeTo::create(0.5f, 0), nullptr);
    a->runAction(original);
    frames(30);
    // The original is halfway through at this point. The clone must start from its first step, and
    // from b's own position, so b goes from 100 to 110 while a fades.
    b->runAction(original->clone());
    frames(30);
    EXPECT_EQ(a->getPositionX(), 10.f);
    EXPECT_EQ(a->getOpacity(), 0);
    EXPECT_EQ(b->getPositionX(), 110.f);
    EXPECT_EQ(b->getOpacity(), 255);
    frames(30);
    EXPECT_EQ(b->getOpacity(), 0);
}

}  // namespace
