/*
 * Drives the touch dispatcher by hand through began, moved, ended and cancelled and checks who
 * hears what, and in which order. Nodes are hung under a running scene, listeners are registered
 * for them or with a fixed priority, and the handlers write to a log that is compared with the
 * expected sequence. Beyond plain ordering and swallowing, much of the code changes the tree, the
 * listeners or the director while a finger is down or a handler is running. Whether a node is
 * destroyed or merely removed depends on who still holds a reference, so some tests run a frame
 * first and others keep a RefPtr.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Director;
using engine::EventDispatcher;
using engine::EventListenerTouchOneByOne;
using engine::Node;
using engine::RefPtr;
using engine::Scene;
using engine::Touch;
using engine::Vec2;
using Log = std::vector<std::string>;

// Handlers made by the fixture capture it and write to its log, so they must not be called once it
// is gone. TearDown therefore resets the director while the fixture still exists.
class TouchDispatchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::getInstance()->reset();
        scene = Scene::create();
        scene->setName("scene");
        Director::getInstance()->runWithScene(scene);
        // Tests expect the scene to be running as soon as they start, so one frame is run here,
        // just as one follows replaceScene further down.
        Director::getInstance()->mainLoop(1.f / 60);
    }
    void TearDown() override {
        Director::getInstance()->reset();
        // Objects that only the pool still holds are let go here and do not carry over into the
        // next test.
        engine::AutoreleasePool::current().drain();
    }

    // Looked up on every call instead of being stored, so no test depends on the pointer staying
    // the same across a reset of the director.
    static EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // The caller gets a plain pointer that owns nothing. After a frame, removing the node from its
    // parent destroys it unless the test holds a RefPtr.
    Node* child(Node* parent, const std::string& name, int z = 0) {
        Node* n = Node::create();
        n->setName(name);
        parent->addChild(n, z);
        return n;
    }

    // A listener that writes "<name> <phase>" for every call and claims when told to.
    EventListenerTouchOneByOne* probe(const std::string& name, bool claim, bool swallow) {
        EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the claim are captured by value because the handlers run long after probe
        // has returned.
        l->onTouchBegan = [this, name, claim](Touch*) {
            log.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*) { log.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*) { log.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*) { log.push_back(name + " cancelled"); };
        return l;
    }
    // The log name is read from the node at this moment, so the node has to be named before it is
    // passed in. With the defaults the listener hears began, declines, and lets the finger go on.
    EventListenerTouchOneByOne* listen(Node* node, bool claim = false, bool swallow = false) {
        EventListenerTouchOneByOne* l = probe(node->getName(), claim, swallow);
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    EventListenerTouchOneByOne* listenFixed(int priority, bool claim = false, bool swallow = false) {
        // The priority becomes part of the name, so listenFixed(-5) logs "fixed-5 began".
        EventListenerTouchOneByOne* l = probe("fixed" + std::to_string(priority), claim, swallow);
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
        return l;
    }
    // Hands over the entries so far and leaves the log empty, so the next check sees only what
    // happened since this one.
    Log take() { return std::exchange(log, {}); }
    // One frame: also drains the autorelease pool, so the tree holds the only references to new nodes.
    static void frame() { Director::getInstance()->mainLoop(1.f / 60); }

    Scene* scene = nullptr;
    Log log;
};

TEST_F(TouchDispatchTest, BeganVisitsListenersFrontMostFirstAcrossZAndDepth) {
    // Drawing order: B F scene D A C E (negative z before the parent, arrival order among equals).
    Node* a = child(scene, "A", 0);
    Node* b = child(scene, "B", -1);
    Node* e = child(scene, "E", 1);
    child(a, "C", 2);
    child(a, "D", -5);
    child(b, "F", 0);
    // The cast gives the braced list a single element type; with a Scene* among Node* pointers it
    // could not be deduced.
    for (Node* n : {static_cast<Node*>(scene), a, b, e, a->getChildByName("C"), a->getChildByName("D"),
                    b->getChildByName("F")})
        listen(n);

    dispatcher()->touchBegan(0, Vec2(10, 10));
    // This is the drawing order read backwards. E has the highest z under the scene. Then comes
    // the subtree of A, with C above A and D, at -5, below it. The scene itself follows, and last
    // the subtree of B, whose child F lies above it.
    EXPECT_EQ(take(), (Log{"E began", "C began", "A began", "D began", "scene began", "F began", "B began"}));

    // Reordering after registration is seen by the next finger.
    e->setLocalZOrder(-10);
    a->getChildByName("D")->setLocalZOrder(3);
    dispatcher()->touchBegan(1, Vec2(10, 10));
    // D at 3 now lies above C at 2, while E at -10 has dropped below B at -1 and so comes last.
    EXPECT_EQ(take(), (Log{"D began", "C began", "A began", "scene began", "F began", "B began", "E began"}));
}

TEST_F(TouchDispatchTest, EqualZSiblingsAddedLaterAreInFront) {
    // None of the three claims, so nothing stops the finger on its way down and the log shows the
    // full order.
    listen(child(scene, "first", 4));
    listen(child(scene, "second", 4));
    listen(child(scene, "third", 4));
    dispatcher()->touchBegan(0, Vec2(1, 1));
    EXPECT_EQ(take(), (Log{"third began", "second began", "first began"}));
}

TEST_F(TouchDispatchTest, SwallowingDecidesWhetherLowerListenersSeeTheFinger) {
    struct Case {
        const char* what;
        bool claim, swallow;
        Log began;
        Log afterEnd;
    };
    // Swallowing counts only together with a claim: a front listener that declines lets the finger
    // through although swallow is set. A claim without swallowing lets the back one claim as well,
    // and then both hear the end.
    const Case cases[] = {
        {"declining swallower", false, true, {"front began", "back began"}, {"back ended"}},
        {"claiming swallower", true, true, {"front began"}, {"front ended"}},
        {"claiming non-swallower", true, false, {"front began", "back began"}, {"front ended", "back ended"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* back = child(scene, "back", 0);
        Node* front = child(scene, "front", 1);
        // The back listener claims whatever it is offered, so its entries show whether the finger
        // got past the front one.
        listen(back, true, true);
        listen(front, c.claim, c.swallow);
        dispatcher()->touchBegan(7, Vec2(5, 5));
        EXPECT_EQ(take(), c.began);
        dispatcher()->touchEnded(7, Vec2(5, 5));
        EXPECT_EQ(take(), c.afterEnd);
        back->removeFromParent();
        front->removeFromParent();
        // Removing the nodes has to unregister their listeners too, or those of one case would
        // still be counted in the next.
        EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
    }
}

TEST_F(TouchDispatchTest, MovesAndEndReachOnlyClaimersInOrder) {
    listen(child(scene, "bottom", 0), true);
    listen(child(scene, "middle", 1), false);
    listen(child(scene, "top", 2), true);
    dispatcher()->touchBegan(3, Vec2(10, 20));
    EXPECT_EQ(take(), (Log{"top began", "middle began", "bottom began"}));
    dispatcher()->touchMoved(3, Vec2(15, 25));
    dispatcher()->touchMoved(3, Vec2(18, 30));
    // Moves are neither merged nor held back: top and bottom hear the first one, then both hear
    // the second. Middle heard began but declined, so it is left out from then on.
    EXPECT_EQ(take(), (Log{"top moved", "bottom moved", "top moved", "bottom moved"}));
    dispatcher()->touchEnded(3, Vec2(18, 30));
    EXPECT_EQ(take(), (Log{"top ended", "bottom ended"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
    // The finger is gone: stray moves and ends reach nobody.
    dispatcher()->touchMoved(3, Vec2(1, 1));
    dispatcher()->touchEnded(3, Vec2(1, 1));
    EXPECT_TRUE(take().empty());
}

TEST_F(TouchDispatchTest, TouchCarriesStartPreviousAndDelta) {
    std::vector<std::string> seen;
    EventListenerTouchOneByOne* l = EventListenerTouchOneByOne::create();
    auto note = [&](const char* phase, Touch* t) {
        seen.push_back(engine::stringFormat(
            "%s id%d at %g,%g prev %g,%g start %g,%g delta %g,%g", phase, t->getId(), t->getLocation().x,
            t->getLocation().y, t->getPreviousLocation().x, t->getPreviousLocation().y,
            t->getStartLocation().x, t->getStartLocation().y, t->getDelta().x, t->getDelta().y));
    };
    // These handlers refer to locals of the test, so no touch may reach them after it returns; the
    // finger is ended below.
    l->onTouchBegan = [&](Touch* t) {
        note("began", t);
        return true;
    };
    l->onTouchMoved = [&](Touch* t) { note("moved", t); };
    l->onTouchEnded = [&](Touch* t) { note("ended", t); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, child(scene, "n"));
    dispatcher()->touchBegan(9, Vec2(100, 200));
    dispatcher()->touchMoved(9, Vec2(110, 190));
    dispatcher()->touchEnded(9, Vec2(130, 150));
    // The start stays fixed at began, the previous location is that of the event before, and delta
    // is the location minus the previous one. For the end that gives 130 - 110 = 20 and 150 - 190
    // = -40.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "began id9 at 100,200 prev 100,200 start 100,200 delta 0,0",
                        "moved id9 at 110,190 prev 100,200 start 100,200 delta 10,-10",
                        "ended id9 at 130,150 prev 110,190 start 100,200 delta 20,-40",
                    }));
}

TEST_F(TouchDispatchTest, SeveralFingersAtOnceKeepTheirOwnClaimers) {
    // Left claims fingers on the left half, right the others: the listeners do their own hit tests.
    auto half = [this](const std::string& name, bool left) {
        // probe supplies the moved, ended and cancelled handlers; its began is replaced below by
        // one that decides by position, so the false passed here has no effect.
        EventListenerTouchOneByOne* l = probe(name, false, true);
        l->onTouchBegan = [this, name, left](Touch* t) {
            log.push_back(name + " began");
            // At x 100 the comparison is true, which equals left's flag, so left claims. At x 600
            // it is false, which equals right's flag, so right claims.
            return (t->getLocation().x < 384) == left;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, child(scene, name));
    };
    half("left", true);
    half("right", false);
    dispatcher()->touchBegan(1, Vec2(100, 100));
    dispatcher()->touchBegan(2, Vec2(600, 100));
    // right was added later and lies in front, so it is asked first. It declines finger 1, which
    // goes on to left. It claims and swallows finger 2, so left is not asked about that one.
    EXPECT_EQ(take(), (Log{"right began", "left began", "right began"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 2u);
    // The moves arrive in the opposite order to the begans, and finger 2 goes on after finger 1
    // has ended, so claimers have to be found by finger id.
    dispatcher()->touchMoved(2, Vec2(610, 100));
    dispatcher()->touchMoved(1, Vec2(110, 100));
    dispatcher()->touchEnded(1, Vec2(110, 100));
    dispatcher()->touchMoved(2, Vec2(620, 100));
    dispatcher()->touchCancelled(2, Vec2(620, 100));
    EXPECT_EQ(take(), (Log{"right moved", "left moved", "left ended", "right moved", "right cancelled"}));
}

TEST_F(TouchDispatchTest, FixedPrioritiesSitAroundTheSceneGraph) {
    listenFixed(3);
    listen(child(scene, "back", 0));
    listenFixed(-1);
    listenFixed(1);
    listen(child(scene, "front", 1));
    listenFixed(-5);
    dispatcher()->touchBegan(0, Vec2(1, 1));
    // Negative priorities come before the scene graph and positive ones after it, each group in
    // ascending order, whatever the order of registration.
    EXPECT_EQ(take(), (Log{"fixed-5 began", "fixed-1 began", "front began", "back began", "fixed1 began",
                           "fixed3 began"}));

    // A fixed listener that claims and swallows hides the scene from the finger.
    listenFixed(-9, true, true);
    dispatcher()->touchBegan(1, Vec2(1, 1));
    EXPECT_EQ(take(), (Log{"fixed-9 began"}));

    // Priority 0 belongs to the scene graph.
    size_t before = dispatcher()->getListenerCount();
    EventListenerTouchOneByOne* zero = listenFixed(0);
    EXPECT_FALSE(zero->isRegistered());
    EXPECT_EQ(dispatcher()->getListenerCount(), before);
}

TEST_F(TouchDispatchTest, IneligibleListenersAreSkipped) {
    using Keep = std::vector<RefPtr<Node>>;
    // keep takes references to nodes that a setup removes from the tree, so they live until the
    // end of the case and the silence comes from their position, not from their destruction.
    struct Case {
        const char* what;
        std::function<void(Node* target, EventListenerTouchOneByOne* l, Keep& keep)> setup;
    };
    const Case cases[] = {
        {"disabled listener", [](Node*, EventListenerTouchOneByOne* l, Keep&) { l->setEnabled(false); }},
        {"paused node", [](Node* n, EventListenerTouchOneByOne*, Keep&) { n->pause(); }},
        {"invisible node", [](Node* n, EventListenerTouchOneByOne*, Keep&) { n->setVisible(false); }},
        {"invisible grandparent",
         [](Node* n, EventListenerTouchOneByOne*, Keep&) { n->getParent()->getParent()->setVisible(false); }},
        {"removed without cleanup",
         [](Node* n, EventListenerTouchOneByOne*, Keep& keep) {
             keep.emplace_back(n);
             // Passing false skips the cleanup, so the listener stays registered, as the check
             // after the setup demands. It is silent only because its node is no longer in the
             // running scene.
             n->getParent()->removeChild(n, false);
         }},
        {"moved to a scene that is not running",
         [](Node* n, EventListenerTouchOneByOne*, Keep& keep) {
             keep.emplace_back(n);
             n->getParent()->removeChild(n, false);
             Scene* other = Scene::create();
             keep.emplace_back(other);
             other->addChild(n);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Keep keep;
        Node* grand = child(scene, "grand");
        Node* parent = child(grand, "parent");
        Node* target = child(parent, "target");
        // The target claims and swallows, and the fixed listener with priority 5 comes after the
        // scene graph. If the target were offered the finger after all, "fixed5 began" would be
        // missing too.
        EventListenerTouchOneByOne* l = listen(target, true, true);
        listenFixed(5, true);  // shows the finger was offered at all
        c.setup(target, l, keep);
        EXPECT_TRUE(l->isRegistered());
        dispatcher()->touchBegan(0, Vec2(1, 1));
        dispatcher()->touchEnded(0, Vec2(1, 1));
        EXPECT_EQ(take(), (Log{"fixed5 began", "fixed5 ended"}));
        grand->removeFromParent();
        // The fixed listener belongs to no node, and a node removed without cleanup keeps its
        // listener, so removing the tree alone would leave registrations behind.
        dispatcher()->removeAllEventListeners();
    }
}

TEST_F(TouchDispatchTest, ResumedOrReEnabledListenersHearAgain) {
    Node* n = child(scene, "n");
    EventListenerTouchOneByOne* l = listen(n, true);
    n->pause();
    l->setEnabled(false);
    dispatcher()->touchBegan(0, Vec2(1, 1));
    EXPECT_TRUE(take().empty());
    n->resume();
    l->setEnabled(true);
    // Each step uses a new finger id. A second began for an id that is still down would first
    // cancel the old touch and could add an entry to the log.
    dispatcher()->touchBegan(1, Vec2(1, 1));
    EXPECT_EQ(take(), (Log{"n began"}));
    // Listeners of a node paused before they were added stay quiet until it resumes.
    Node* m = child(scene, "m", 1);
    m->pause();
    listen(m, true);
    dispatcher()->touchBegan(2, Vec2(1, 1));
    EXPECT_EQ(take(), (Log{"n began"}));
    m->resume();
    dispatcher()->touchBegan(3, Vec2(1, 1));
    EXPECT_EQ(take(), (Log{"m began", "n began"}));
}

TEST_F(TouchDispatchTest, ClaimerPausedOrDisabledMidTouchHearsNoMore) {
    Node* n = child(scene, "n");
    EventListenerTouchOneByOne* l = listen(n, true);
    dispatcher()->touchBegan(0, Vec2(1, 1));
    n->pause();
    dispatcher()->touchMoved(0, Vec2(2, 2));
    n->resume();
    dispatcher()->touchMoved(0, Vec2(3, 3));
    l->setEnabled(false);
    dispatcher()->touchEnded(0, Vec2(3, 3));
    // The first move falls into the pause and is lost, not delivered later. The second arrives
    // after resume without a new began, so the claim outlived the pause. The end is lost because
    // the listener is disabled by then.
    EXPECT_EQ(take(), (Log{"n began", "n moved"}));
}

TEST_F(TouchDispatchTest, NodeRemovedInItsOwnBeganGetsNothingMoreAndLowerOnesAreSpared) {
    Node* back = child(scene, "back", 0);
    Node* front = child(scene, "front", 1);
    listen(back, true);
    EventListenerTouchOneByOne* l = listen(front, true);
    // front is captured as a plain pointer; a RefPtr in the handler would keep the node alive and
    // the removal would not destroy it.
    l->onTouchBegan = [this, front](Touch*) {
        log.push_back("front began");
        front->removeFromParent();  // the last reference: the node dies inside its own handler
        return true;
    };
    frame();
    // A weak pointer watches the node without keeping it alive and tests false once it has been
    // destroyed.
    engine::WeakPtr<Node> watch(front);
    dispatcher()->touchBegan(0, Vec2(1, 1));
    EXPECT_FALSE(watch);
    dispatcher()->touchMoved(0, Vec2(2, 2));
    dispatcher()->touchEnded(0, Vec2(2, 2));
    // front returned true, but its claim goes with the node. The finger itself carries on to back,
    // which claims it and hears the move and the end.
    EXPECT_EQ(take(), (Log{"front began", "back began", "back moved", "back ended"}));
    EXPECT_EQ(scene->getChildByName("front"), nullptr);
}

TEST_F(TouchDispatchTest, ListenerRemovingALowerNodeDuringBeganSkipsIt) {
    Node* back = child(scene, "back", 0);
    Node* middle = child(scene, "middle", 1);
    Node* front = child(scene, "front", 2);
    listen(back);
    listen(middle);
    EventListenerTouchOneByOne* l = listen(front);
    l->onTouchBegan = [this, middle](Touch*) {
        log.push_back("front began");
        middle->removeFromParent();
        return false;
    };
    dispatcher()->touchBegan(0, Vec2(1, 1));
    // middle could still hear the finger when the dispatch started, so whether a listener may be
    // called has to be decided just before its turn and not once for the whole list.
    EXPECT_EQ(take(), (Log{"front began", "back began"}));
    // Hiding a lower node from a handler works the same way.
    l->onTouchBegan = [this, back](Touch*) {
        log.push_back("front began");
        back->setVisible(false);
        return false;
    };
    dispatcher()->touchBegan(1, Vec2(1, 1));
    EXPECT_EQ(take(), (Log{"front began"}));
}

TEST_F(TouchDispatchTest, NodeRemovedOrDestroyedBetweenBeganAndEnded) {
    struct Case {
        const char* what;
        std::function<void(Node*, EventListenerTouchOneByOne*)> act;
    };
    const Case cases[] = {
        {"removed with cleanup", [](Node* n, EventListenerTouchOneByOne*) { n->removeFromParent(); }},
        {"removed without cleanup",
         [](Node* n, EventListenerTouchOneByOne*) { n->getParent()->removeChild(n, false); }},
        {"listener removed",
         [](Node*, EventListenerTouchOneByOne* l) { dispatcher()->removeEventListener(l); }},
        {"all listeners of the node removed",
         [](Node* n, EventListenerTouchOneByOne*) { dispatcher()->removeEventListenersForTarget(n); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node* n = child(scene, "n");
        // This reference and keepListener hold both objects over the whole case, so the silence is
        // due to the removal. Destruction is tried separately below.
        RefPtr<Node> keep(n);
        EventListenerTouchOneByOne* l = listen(n, true);
        RefPtr<EventListenerTouchOneByOne> keepListener(l);
        dispatcher()->touchBegan(0, Vec2(1, 1));
        c.act(n, l);
        dispatcher()->touchMoved(0, Vec2(2, 2));
        dispatcher()->touchEnded(0, Vec2(2, 2));
        EXPECT_EQ(take(), (Log{"n began"}));
        // The cases leave different things behind: a node still in the tree, or a listener still
        // registered after removal without cleanup. These two steps bring them all to the same
        // empty state before the next one.
        n->removeFromParent();
        n->cleanup();
    }
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);

    // Destroyed outright: the only reference goes away while the finger is down.
    Node* doomed = child(scene, "doomed");
    listen(doomed, true);
    frame();
    engine::WeakPtr<Node> watch(doomed);
    dispatcher()->touchBegan(1, Vec2(1, 1));
    doomed->removeFromParent();
    // The active finger remembers who claimed it, but that must not keep the node alive.
    EXPECT_FALSE(watch);
    dispatcher()->touchMoved(1, Vec2(2, 2));
    dispatcher()->touchEnded(1, Vec2(2, 2));
    EXPECT_EQ(take(), (Log{"doomed began"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(TouchDispatchTest, ClaimerRemovedByAnotherClaimerDuringMoveIsNotCalled) {
    Node* back = child(scene, "back", 0);
    Node* front = child(scene, "front", 1);
    listen(back, true);
    EventListenerTouchOneByOne* l = listen(front, true);
    // back has claimed the finger as well and would be next for this very move, so the list of
    // claimers changes while it is being worked through.
    l->onTouchMoved = [this, back](Touch*) {
        log.push_back("front moved");
        back->removeFromParent();
    };
    l->onTouchEnded = [this, front](Touch*) {
        log.push_back("front ended");
        front->removeFromParent();  // dies in its own end handler
    };
    frame();
    dispatcher()->touchBegan(0, Vec2(1, 1));
    dispatcher()->touchMoved(0, Vec2(2, 2));
    dispatcher()->touchEnded(0, Vec2(2, 2));
    // back hears neither the move during which it was removed nor the end, although it claimed the
    // finger at began.
    EXPECT_EQ(take(), (Log{"front began", "back began", "front moved", "front ended"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(TouchDispatchTest, ListenerRemovingItselfFromItsHandlerIsSafe) {
    Node* n = child(scene, "n");
    EventListenerTouchOneByOne* l = listen(n, true);
    l->onTouchMoved = [this, l](Touch*) {
        log.push_back("n moved");
        dispatcher()->removeEventListener(l);
        // This comes last in the handler because it clears the stored function along with its
        // captures, so nothing captured may be relied on afterwards.
        l->onTouchMoved = nullptr;  // even dropping its own handler while it runs
    };
    dispatcher()->touchBegan(0, Vec2(1, 1));
    dispatcher()->touchMoved(0, Vec2(2, 2));
    dispatcher()->touchMoved(0, Vec2(3, 3));
    dispatcher()->touchEnded(0, Vec2(3, 3));
    EXPECT_EQ(take(), (Log{"n began", "n moved"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(TouchDispatchTest, ListenersAddedDuringDispatchStartWithTheNextFinger) {
    Node* n = child(scene, "n", 0);
    Node* late = child(scene, "late", 1);  // in front, so it would be offered first next time
    EventListenerTouchOneByOne* l = listen(n, true);
    bool added = false;
    l->onTouchBegan = [&, late](Touch*) {
        log.push_back("n began");
        // The handler runs again for finger 1, and without this flag it would register a second
        // pair of listeners.
        if (!added) {
            added = true;
            listen(late, true);
            listenFixed(-2, false);
        }
        return true;
    };
    dispatcher()->touchBegan(0, Vec2(1, 1));
    dispatcher()->touchMoved(0, Vec2(2, 2));
    dispatcher()->touchEnded(0, Vec2(2, 2));
    // Neither newcomer hears a later phase of finger 0 either, because moves and ends go only to
    // those that claimed it at began.
    EXPECT_EQ(take(), (Log{"n began", "n moved", "n ended"}));
    dispatcher()->touchBegan(1, Vec2(1, 1));
    // late claims without swallowing and the fixed listener declines, so the finger still gets as
    // far as n.
    EXPECT_EQ(take(), (Log{"fixed-2 began", "late began", "n began"}));
}

TEST_F(TouchDispatchTest, RegistrationMistakesAreRefused) {
    Node* n = child(scene, "n");
    EventListenerTouchOneByOne* l = listen(n, true);
    dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    dispatcher()->addEventListenerWithFixedPriority(l, 4);
    dispatcher()->addEventListenerWithSceneGraphPriority(nullptr, n);
    dispatcher()->addEventListenerWithSceneGraphPriority(probe("orphan", true, true), nullptr);
    dispatcher()->addEventListenerWithFixedPriority(nullptr, 1);
    // Only the first registration counts. Adding a listener that is already registered neither
    // moves it to another priority nor enters it twice, so it keeps its node and logs a single
    // began.
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    EXPECT_EQ(l->getAssociatedNode(), n);
    dispatcher()->touchBegan(0, Vec2(1, 1));
    EXPECT_EQ(take(), (Log{"n began"}));
    // Removing what is not registered here is a no-op.
    dispatcher()->removeEventListener(probe("stranger", true, true));
    dispatcher()->removeEventListener(nullptr);
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
}

TEST_F(TouchDispatchTest, RepeatedBeganCancelsTheOldFingerAndCancelAllClearsEverything) {
    listen(child(scene, "n"), true);
    dispatcher()->touchBegan(0, Vec2(1, 1));
    dispatcher()->touchBegan(0, Vec2(5, 5));
    // A began for an id that is still down closes the old touch first: its claimer hears cancelled
    // before the new began arrives.
    EXPECT_EQ(take(), (Log{"n began", "n cancelled", "n began"}));
    dispatcher()->touchBegan(1, Vec2(6, 6));
    // Discards the began of finger 1, so the next check holds nothing but cancellations.
    take();
    dispatcher()->cancelAllTouches();
    // Fingers 0 and 1 are both down and both claimed by n, so it is cancelled once for each.
    EXPECT_EQ(take(), (Log{"n cancelled", "n cancelled"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(TouchDispatchTest, ScenesThatAreNotRunningGetNoTouches) {
    // No frame may run between here and replaceScene: until then only the pool holds this scene,
    // and a frame drains the pool.
    Scene* other = Scene::create();
    Node* n = child(other, "n");
    // The listener is registered once, before its scene runs, and is not added again later.
    // Whether it hears a finger depends on the scene that is running when the touch begins.
    listen(n, true);
    dispatcher()->touchBegan(0, Vec2(1, 1));
    EXPECT_TRUE(take().empty());
    // Once it runs, it does.
    Director::getInstance()->replaceScene(other);
    Director::getInstance()->mainLoop(1.f / 60);
    dispatcher()->touchBegan(1, Vec2(1, 1));
    EXPECT_EQ(take(), (Log{"n began"}));
}

TEST_F(TouchDispatchTest, ResettingTheDirectorFromAHandlerEndsTheDispatchSafely) {
    listen(child(scene, "back", 0), true);
    EventListenerTouchOneByOne* l = listen(child(scene, "front", 1), true);
    l->onTouchBegan = [this](Touch*) {
        log.push_back("front began");
        // Takes the scene and the listeners away in the middle of the dispatch. back is next in
        // line but must not be called, and the claim returned below must leave nothing behind.
        Director::getInstance()->reset();
        return true;
    };
    dispatcher()->touchBegan(0, Vec2(1, 1));
    EXPECT_EQ(take(), (Log{"front began"}));
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
    // The end of a finger that went down before the reset has to be ignored, not delivered to a
    // former claimer.
    dispatcher()->touchEnded(0, Vec2(1, 1));
    EXPECT_TRUE(take().empty());
}

}  // namespace
