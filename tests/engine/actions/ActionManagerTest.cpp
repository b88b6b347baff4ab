/*
 * Checks how actions are stepped, stopped, paused and freed, first through nodes in a running
 * scene and then on an ActionManager driven by hand. Most moves cover 60 units in one second at 60
 * frames a second, so a position reads as the number of steps taken. Many tests let a callback
 * change the set of actions while it is being stepped, where the order in which targets and
 * actions were added decides what still runs in that frame. The tests of the bare manager also
 * compare the count of live objects before and after, so a reference left behind fails them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using actions_test::ActionsTest;
using actions_test::kFrame;
using test_support::LogCapture;

// Runs the same scene for each way of stopping. After 20 of 60 frames the move stands at 20;
// another 60 frames would carry a forgotten action past its end and set reachedEnd, so both the
// move and the callback behind it are covered.
TEST_F(ActionsTest, StoppedActionsNeverStepAgain) {
    enum class How { Action, Tag, All };
    for (How how : {How::Action, How::Tag, How::All}) {
        SCOPED_TRACE(static_cast<int>(how));
        Node* n = addNode();
        bool reachedEnd = false;
        Action* a = Sequence::create(MoveBy::create(1.f, Vec2(60, 0)),
                                     CallFunc::create([&] { reachedEnd = true; }), nullptr);
        // The tag sits on the sequence, the action the node knows. The move and the callback
        // inside it are stepped by the sequence and are not found by tag.
        a->setTag(7);
        n->runAction(a);
        frames(20);
        if (how == How::Action) n->stopAction(a);
        if (how == How::Tag) n->stopActionByTag(7);
        if (how == How::All) n->stopAllActions();
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_EQ(n->getActionByTag(7), nullptr);
        const float x = n->getPositionX();
        EXPECT_NEAR(x, 20.f, 1e-3);
        frames(60);
        EXPECT_EQ(n->getPositionX(), x);
        EXPECT_FALSE(reachedEnd);
    }
}

// Two actions may share a tag. Lookup and stop both take the one started first, so stopping tag 3
// leaves the scale running, and a second call would be needed to stop that too.
TEST_F(ActionsTest, TagsFindAndStopOneActionAtATime) {
    Node* n = addNode();
    Action* first = MoveBy::create(1.f, Vec2(10, 0));
    Action* second = ScaleTo::create(1.f, 2.f);
    first->setTag(3);
    second->setTag(3);
    n->runAction(first);
    n->runAction(second);
    EXPECT_EQ(n->getActionByTag(3), first);
    EXPECT_EQ(n->getActionByTag(4), nullptr);
    n->stopActionByTag(3);
    EXPECT_EQ(n->getActionByTag(3), second);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->stopActionByTag(4);  // nothing with that tag: nothing happens
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionsTest, PausedTargetsKeepTheirProgressAndContinueOnResume) {
    Node* n = addNode();
    n->runAction(MoveTo::create(1.f, Vec2(60, 0)));
    // Twenty frames before the pause and 40 after it, which is enough to finish the move if the
    // pause didn't hold. After resume 39 frames make 59 in all, so the action still runs, and one
    // more ends it exactly at 60.
    frames(20);
    n->pause();
    EXPECT_TRUE(Director::getInstance()->getActionManager()->isTargetPaused(n));
    frames(40);
    EXPECT_NEAR(n->getPositionX(), 20.f, 1e-3);
    n->resume();
    EXPECT_FALSE(Director::getInstance()->getActionManager()->isTargetPaused(n));
    frames(39);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->getPositionX(), 60.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionsOfANodeOutsideTheSceneWaitUntilItEnters) {
    RefPtr<Node> n = Node::create();
    n->runAction(MoveTo::create(0.5f, Vec2(30, 0)));
    // Thirty frames are the full half second of the move, yet nothing happens outside the scene.
    // The time isn't made up on entry either: after addChild it takes 29 + 1 frames to arrive.
    frames(30);
    EXPECT_EQ(n->getPositionX(), 0.f);
    scene_->addChild(n.get());
    frames(29);
    EXPECT_LT(n->getPositionX(), 30.f);
    frames(1);
    EXPECT_EQ(n->getPositionX(), 30.f);
}

TEST_F(ActionsTest, CallbackStoppingItsOwnNodeStopsEverythingAtOnce) {
    Node* n = addNode();
    bool after = false;
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));  // stepped before the sequence this frame
    n->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([n] { n->stopAllActions(); }),
                         CallFunc::create([&after] { after = true; }), nullptr)));
    n->runAction(ScaleTo::create(1.f, 3.f));  // after it: must not step on that frame
    // The callback is due after 0.25 s, which is frame 15. The move is stepped before it and
    // reaches 15, the scale comes after it and keeps its value from frame 14, and the second
    // callback of the same sequence must not run although it takes no time.
    frames(14);
    const float scale = n->getScale();
    frames(1);
    EXPECT_FALSE(after);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(n->getPositionX(), 15.f, 1e-3);
    EXPECT_EQ(n->getScale(), scale);
    frames(30);
    EXPECT_NEAR(n->getPositionX(), 15.f, 1e-3);
}

TEST_F(ActionsTest, CallbackRemovingNodesFromTheSceneIsSafe) {
    // n is held by the scene and its action alone, so the weak pointer shows whether it is really
    // freed. m is also held by `other`, which lets the test read its position after it left the
    // scene.
    WeakPtr<Node> self;
    Node* n = addNode();
    RefPtr<Node> other = addNode();
    self = n;
    Node* m = other.get();
    // n's actions are stepped first: it removes itself and m, whose move then skips that frame.
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([n, m] {
                                      m->removeFromParentAndCleanup(true);
                                      n->removeFromParentAndCleanup(true);
                                  }),
                                  MoveBy::create(1.f, Vec2(0, 10)), nullptr));
    m->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    // The callback is due at frame 30. Up to frame 29 both nodes are stepped normally and m stands
    // at 29; in frame 30 m is gone before its turn comes and stays at 29.
    frames(29);
    EXPECT_NEAR(m->getPositionX(), 29.f, 1e-3);
    frames(1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    // The node was freed although its own callback removed it in the middle of its step. The
    // manager must keep the target alive until that step is over and let go of it right after.
    EXPECT_EQ(self.get(), nullptr);
    EXPECT_NEAR(m->getPositionX(), 29.f, 1e-3);
    EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
    frames(5);
    EXPECT_NEAR(m->getPositionX(), 29.f, 1e-3);
}

TEST_F(ActionsTest, CallbackStoppingALaterNodeKeepsThatNodeStill) {
    Node* first = addNode();
    Node* later = addNode();
    // `first` got its action first, so it is stepped first. In frame 15 it stops `later` before
    // that node's turn, which leaves 14 steps of one unit each.
    first->runAction(Sequence::create(DelayTime::create(0.25f),
                                      CallFunc::create([later] { later->stopAllActions(); }), nullptr));
    later->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    frames(15);
    EXPECT_NEAR(later->getPositionX(), 14.f, 1e-3);
    EXPECT_EQ(later->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, ActionsStartedFromACallbackTakeTheirFirstStepNextFrame) {
    Node* n = addNode();
    Node* m = addNode();
    n->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([n, m] {
                                      n->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
                                      m->runAction(MoveBy::create(0.5f, Vec2(0, 30)));
                                  }),
                                  nullptr));
    // The callback runs in frame 30 and starts a move on its own node and on one that had no
    // action so far. Neither may move in that frame. Each then covers 30 units in 30 frames: 1
    // unit at frame 31 and exactly 30 at frame 60.
    frames(30);
    EXPECT_EQ(n->getPositionX(), 0.f);
    EXPECT_EQ(m->getPositionY(), 0.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_NEAR(n->getPositionX(), 1.f, 1e-4);
    EXPECT_NEAR(m->getPositionY(), 1.f, 1e-4);
    frames(29);
    EXPECT_EQ(n->getPositionX(), 30.f);
    EXPECT_EQ(m->getPositionY(), 30.f);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, CallbackRestartingItsOwnNodeReplacesItsActions) {
    Node* n = addNode();
    int rounds = 0;
    // Each round stops everything and starts a fresh copy of itself: no pile-up, no crash.
    std::function<void()> again;
    // Captures itself by reference, since each round needs the function again; it lives until the
    // test ends, after the last action is done. The action is stopped by the very callback it is
    // running, so the manager has to keep it until the call returns.
    again = [n, &rounds, &again] {
        ++rounds;
        n->stopAllActions();
        if (rounds < 5)
            n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(again), nullptr));
    };
    n->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(again), nullptr));
    // A delay of 0.1 s is about 6 frames, so five rounds take about 30 and fit well into 60. The
    // fifth starts nothing new, which leaves no action running.
    frames(60);
    EXPECT_EQ(rounds, 5);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, RunningAnActionTwiceIsRefused) {
    LogCapture log(engine::LogLevel::Error);
    Node* n = addNode();
    Node* m = addNode();
    // The extra reference keeps the action alive after it has finished and the manager has let it
    // go. Without it there would be nothing left to run a second time.
    RefPtr<Action> keep = MoveBy::create(1.f, Vec2(60, 0));
    Action* a = keep.get();
    n->runAction(a);
    // Refused on the same node and on another one, as an action holds the progress for one target
    // at a time. Had it been added twice to n, the move would not end at 60.
    n->runAction(a);
    m->runAction(a);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(m->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(log.contains("already running"));
    frames(60);
    EXPECT_EQ(n->getPositionX(), 60.f);
    // Once done it may run again.
    m->runAction(a);
    frames(60);
    EXPECT_EQ(m->getPositionX(), 60.f);
}

TEST_F(ActionsTest, RunningScenesFreeEverythingWhenReplaced) {
    // Taken with the fixture's scene already there. The new scene counts as much as the old one
    // did, so the numbers match just when all fifty nodes, their children and their actions are
    // freed.
    const long before = liveRefCount();
    for (int i = 0; i < 50; ++i) {
        Node* n = addNode();
        // A repeating action never ends by itself, and the child's move of 5 s is far from done
        // after 30 frames. Everything is still running when the scene goes, so it is the removal
        // that has to free it.
        n->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.2f, Vec2(5, 0)),
                             Spawn::create(ScaleTo::create(0.1f, 2.f), DelayTime::create(0.2f), nullptr),
                             CallFunc::create([] {}), nullptr)));
        n->addChild(Node::create());
        n->getChildren()[0]->runAction(MoveBy::create(5.f, Vec2(1, 1)));
    }
    frames(30);
    Director::getInstance()->replaceScene(Scene::create());
    frames(2);
    // The old scene and everything in it is gone; the new scene takes its place.
    EXPECT_EQ(liveRefCount(), before);
}

// ---- the manager on its own ----------------------------------------------------------------------

class ActionManagerTest : public ::testing::Test {
protected:
    // The reset comes before the count, so what the Director held from an earlier test isn't part
    // of the baseline.
    void SetUp() override {
        Director::getInstance()->reset();
        liveAtStart_ = liveRefCount();
    }
    // First the manager lets go of its actions and targets, then the pool drops what was created
    // but never kept, and then the count is compared. In another order, objects still waiting to
    // be released would look like leaks.
    void TearDown() override {
        mgr.removeAllActions();
        AutoreleasePool::current().drain();
        EXPECT_EQ(liveRefCount(), liveAtStart_);
    }
    // Calls update directly, with no Director and no draining of the pool between steps. An object
    // that vanishes during step() was released by the manager itself.
    void step(int n) {
        for (int i = 0; i < n; ++i) mgr.update(kFrame);
    }

    ActionManager mgr;

private:
    long liveAtStart_ = 0;
};

TEST_F(ActionManagerTest, RunningActionsKeepTheirTargetAliveUntilDone) {
    WeakPtr<Node> weak;
    {
        Node* n = Node::create();
        weak = n;
        mgr.addAction(MoveBy::create(0.1f, Vec2(6, 0)), n, false);
        // Drops the reference from create(), so from here the manager alone keeps the node alive.
        AutoreleasePool::current().drain();
    }
    ASSERT_NE(weak.get(), nullptr);
    EXPECT_EQ(mgr.getNumberOfRunningActionsInTarget(weak.get()), 1u);
    // The move takes 0.1 s, which is 6 frames of one unit. After 5 the node is alive at 5; the
    // sixth ends the action, and the target is released in that same step.
    step(5);
    ASSERT_NE(weak.get(), nullptr);
    EXPECT_NEAR(weak->getPositionX(), 5.f, 1e-4);
    step(1);
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(ActionManagerTest, RemovingTheActionsReleasesTheTarget) {
    // Each row is one way to remove the action. The lambdas capture nothing, so they fit a plain
    // function pointer and get all they need as arguments.
    struct Case {
        const char* name;
        void (*remove)(ActionManager&, Node*, Action*);
    };
    const Case cases[] = {
        {"all from target", [](ActionManager& m, Node* n, Action*) { m.removeAllActionsFromTarget(n); }},
        {"one", [](ActionManager& m, Node*, Action* a) { m.removeAction(a); }},
        {"by tag", [](ActionManager& m, Node* n, Action*) { m.removeActionByTag(5, n); }},
        {"everything", [](ActionManager& m, Node*, Action*) { m.removeAllActions(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WeakPtr<Node> weak;
        Action* a = RepeatForever::create(MoveBy::create(0.1f, Vec2(1, 0)));
        a->setTag(5);
        {
            Node* n = Node::create();
            weak = n;
            mgr.addAction(a, n, false);
            AutoreleasePool::current().drain();
        }
        step(3);
        ASSERT_NE(weak.get(), nullptr);
        // The target must be freed within the call, with no further step. The action goes with it,
        // so `a` isn't used after this line.
        c.remove(mgr, weak.get(), a);
        EXPECT_EQ(weak.get(), nullptr);
    }
}

TEST_F(ActionManagerTest, PausedTargetsStayWhereTheyAre) {
    RefPtr<Node> n = Node::create();
    // The last argument adds the target already paused. Ten steps leave it at 0, and after
    // resuming it needs all 60, so the paused time counts for nothing. Once the action is done the
    // manager no longer knows the target and says it isn't paused.
    mgr.addAction(MoveBy::create(1.f, Vec2(60, 0)), n.get(), true);
    EXPECT_TRUE(mgr.isTargetPaused(n.get()));
    step(10);
    EXPECT_EQ(n->getPositionX(), 0.f);
    mgr.resumeTarget(n.get());
    step(60);
    EXPECT_EQ(n->getPositionX(), 60.f);
    EXPECT_FALSE(mgr.isTargetPaused(n.get()));
}

TEST_F(ActionManagerTest, CallbackClearingTheWholeManagerIsSafe) {
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    bool bMoved = false;
    // The first action of the first target clears everything while update() is walking over it.
    // The second action of the same target and the callback of the next target are both still due
    // in this step, and neither may run.
    mgr.addAction(CallFunc::create([this] { mgr.removeAllActions(); }), a.get(), false);
    mgr.addAction(MoveBy::create(1.f, Vec2(1, 0)), a.get(), false);
    mgr.addAction(CallFunc::create([&bMoved] { bMoved = true; }), b.get(), false);
    step(1);
    EXPECT_FALSE(bMoved);
    EXPECT_EQ(a->getPositionX(), 0.f);
    EXPECT_EQ(mgr.getNumberOfRunningActionsInTarget(a.get()), 0u);
    EXPECT_EQ(mgr.getNumberOfRunningActionsInTarget(b.get()), 0u);
}

TEST_F(ActionManagerTest, BadRequestsAreLoggedAndIgnored) {
    LogCapture log(engine::LogLevel::Error);
    RefPtr<Node> n = Node::create();
    RefPtr<Action> loose = MoveBy::create(1.f, Vec2(1, 0));
    // Neither call may add anything or take hold of the valid half of the pair. Each leaves a
    // message in the log, checked at the end.
    mgr.addAction(nullptr, n.get(), false);
    mgr.addAction(loose.get(), nullptr, false);
    EXPECT_EQ(mgr.getNumberOfRunningActionsInTarget(n.get()), 0u);
    mgr.removeAction(nullptr);
    mgr.removeAction(loose.get());  // never started
    mgr.removeAllActionsFromTarget(nullptr);
    mgr.removeActionByTag(1, n.get());
    // Pausing a target that has no actions doesn't make the manager remember it, so the question
    // below is answered with false.
    mgr.pauseTarget(n.get());
    EXPECT_FALSE(mgr.isTargetPaused(n.get()));
    // An invalid tag is what an action without a tag carries. Asking for it finds nothing instead
    // of the first untagged action.
    EXPECT_EQ(mgr.getActionByTag(Action::INVALID_TAG, n.get()), nullptr);
    mgr.removeActionByTag(Action::INVALID_TAG, n.get());
    EXPECT_TRUE(log.contains("null action"));
    EXPECT_TRUE(log.contains("null target"));
    EXPECT_TRUE(log.contains("invalid tag"));
    // A step after all the refused calls shows that none of them left a half-added entry behind.
    step(1);
}

}  // namespace
