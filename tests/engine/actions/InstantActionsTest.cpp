/*
 * Checks actions that do their whole work in one frame: calling a function, showing, hiding,
 * placing a node and taking it out of the scene. The tests start actions on nodes made by the
 * fixture, step a number of frames, then read the node or a listener the action was to call. Frame
 * counts follow from sixty frames a second, so a 0.5 s delay is over on frame 30. Several tests
 * turn on who still holds a node or target when the action comes to it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/CallFuncN.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Place.h"
#include "engine/actions/RemoveSelf.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/RefPtr.h"
#include "support/LogCapture.h"

namespace {

using namespace engine;
using actions_test::ActionsTest;
using test_support::LogCapture;

// A screen-like object whose methods are reached through selectors.
struct Listener : Ref {
    int plain = 0;
    std::vector<Node*> nodes;
    void hit() { ++plain; }
    void hitNode(Node* n) { nodes.push_back(n); }
    static Listener* make() {
        // The new object's own reference goes to the autorelease pool, so a caller that wants it
        // past the next drain must hold it in a RefPtr.
        auto* l = new Listener;
        l->autorelease();
        return l;
    }
};

TEST_F(ActionsTest, CallFuncRunsFunctionsAndSelectors) {
    Node* n = addNode();
    RefPtr<Listener> listener = Listener::make();
    int calls = 0;
    Node* seen = nullptr;
    n->runAction(CallFunc::create([&calls] { ++calls; }));
    n->runAction(CallFunc::create(listener.get(), callfunc_selector(Listener::hit)));
    n->runAction(CallFuncN::create([&seen](Node* who) { seen = who; }));
    n->runAction(CallFuncN::create(listener.get(), callfuncN_selector(Listener::hitNode)));
    // Three frames rather than one, so a call that fired again on a later frame would push the
    // counts past 1.
    frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(listener->plain, 1);
    EXPECT_EQ(seen, n);
    EXPECT_EQ(listener->nodes, (std::vector<Node*>{n}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

// A queued call does not keep its target alive. Both selector calls come due after the listener is
// gone, and the sequence must still reach its last step.
TEST_F(ActionsTest, SelectorOfADestroyedTargetIsSkipped) {
    Node* n = addNode();
    int after = 0;
    {
        RefPtr<Listener> gone = Listener::make();
        n->runAction(Sequence::create(DelayTime::create(0.1f),
                                      CallFunc::create(gone.get(), callfunc_selector(Listener::hit)),
                                      CallFuncN::create(gone.get(), callfuncN_selector(Listener::hitNode)),
                                      CallFunc::create([&after] { ++after; }), nullptr));
        // Drops the pool's reference from make(), leaving the RefPtr with the last one, released
        // at the closing brace. Without the drain the listener would outlive the block and the
        // skip would go untested.
        AutoreleasePool::current().drain();
    }
    frames(10);
    EXPECT_EQ(after, 1);
}

// Neither f nor s is run itself. Their copies must carry the function or the target and selector,
// and reverse() of a call must make the same call, which gives two calls of each kind.
TEST_F(ActionsTest, ClonedCallsCallTheSameThing) {
    Node* a = addNode();
    Node* b = addNode();
    int calls = 0;
    RefPtr<Listener> listener = Listener::make();
    auto* f = CallFunc::create([&calls] { ++calls; });
    auto* s = CallFuncN::create(listener.get(), callfuncN_selector(Listener::hitNode));
    a->runAction(f->clone());
    b->runAction(f->reverse());
    a->runAction(s->clone());
    b->runAction(s->reverse());
    frames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(listener->nodes, (std::vector<Node*>{a, b}));
}

TEST_F(ActionsTest, EmptyCallsAreRefused) {
    LogCapture log(engine::LogLevel::Error);
    EXPECT_EQ(CallFunc::create(std::function<void()>()), nullptr);
    EXPECT_EQ(CallFunc::create(nullptr, callfunc_selector(Listener::hit)), nullptr);
    EXPECT_EQ(CallFuncN::create(std::function<void(Node*)>()), nullptr);
    EXPECT_EQ(CallFuncN::create(nullptr, callfuncN_selector(Listener::hitNode)), nullptr);
    // One error for each refused create, four in total.
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(ActionsTest, ShowHideAndPlaceApplyOnTheirFrame) {
    Node* n = addNode();
    n->runAction(Sequence::create(Hide::create(), DelayTime::create(0.5f), Show::create(),
                                  Place::create(Vec2(7, 8)), nullptr));
    frames(1);
    EXPECT_FALSE(n->isVisible());
    // Hide uses up no time, so the delay counts from frame 1 and still holds on frame 29. Frame 30
    // ends it and runs both Show and Place.
    frames(28);
    EXPECT_FALSE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Vec2::ZERO);
    frames(1);
    EXPECT_TRUE(n->isVisible());
    EXPECT_EQ(n->getPosition(), Vec2(7, 8));

    RefPtr<Show> show = Show::create();
    RefPtr<ActionInstant> hide = show->reverse();
    EXPECT_NE(dynamic_cast<Hide*>(hide.get()), nullptr);
    EXPECT_NE(dynamic_cast<Show*>(hide->reverse()), nullptr);
}

TEST_F(ActionsTest, RemoveSelfTakesTheNodeOutAndFreesIt) {
    WeakPtr<Node> weak;
    Node* n = addNode();
    weak = n;
    n->runAction(MoveBy::create(2.f, Vec2(100, 0)));
    n->runAction(Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(),
                                  MoveBy::create(1.f, Vec2(0, 9)), nullptr));
    frames(29);
    EXPECT_EQ(scene_->getChildrenCount(), 1u);
    // Frame 30 removes the node while a 2 s move is still running and a step is left in the
    // sequence. Neither may keep the node alive, and n must not be used from here on.
    frames(1);
    EXPECT_EQ(scene_->getChildrenCount(), 0u);
    EXPECT_EQ(weak.get(), nullptr);
}

TEST_F(ActionsTest, RemoveSelfWithoutCleanupLeavesTheNodeItsActions) {
    Node* n = addNode();
    // The scene's reference goes with the removal, so this one keeps n valid until it is added
    // back.
    RefPtr<Node> keep = n;
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    n->runAction(Sequence::create(DelayTime::create(0.25f), RemoveSelf::create(false), nullptr));
    frames(15);
    EXPECT_EQ(n->getParent(), nullptr);
    const float x = n->getPositionX();
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    // Out of the scene its move waits; back in, it carries on.
    frames(10);
    EXPECT_EQ(n->getPositionX(), x);
    scene_->addChild(n);
    // 15 frames before the removal and 45 after it make up the 60 of the 1 s move; the ten spent
    // outside do not count.
    frames(45);
    EXPECT_NEAR(n->getPositionX(), 60.f, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

}  // namespace
