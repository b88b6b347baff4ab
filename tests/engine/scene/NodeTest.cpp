/*
 * Exercises the scene tree: look-ups, parenting, draw order, transforms, cascading colour, and
 * what happens to nodes as the running scene steps. Some tests work on a loose tree held by a
 * RefPtr, others hand a scene to the shared Director and step it by hand at 60 frames a second.
 * Where the order of calls matters, a node that writes to a log takes part and the whole log is
 * compared.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/MoveBy.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace {

using engine::Director;
using engine::Node;
using engine::RefPtr;
using engine::Vec2;

class NodeTest : public ::testing::Test {
protected:
    // The Director outlives a test, so it is reset for the next one. This runs after the test body
    // has returned, when the body's local variables are already gone.
    void TearDown() override { Director::getInstance()->reset(); }
};

// Writes its enter, exit and draw calls to a log it does not own. The log must outlive the node's
// last callback, so tests declare it first or take the node out of the scene before they end.
struct Recorder : Node {
    std::vector<std::string>* log = nullptr;
    static Recorder* make(const std::string& name, std::vector<std::string>* log) {
        auto* r = new Recorder;
        r->init();
        r->setName(name);
        r->log = log;
        r->autorelease();
        return r;
    }
    void onEnter() override {
        Node::onEnter();
        log->push_back("enter " + getName());
    }
    void onExit() override {
        // Logged ahead of the base call, so a parent's line comes before those of its children:
        // "exit a", then "exit late".
        log->push_back("exit " + getName());
        Node::onExit();
    }
    void draw(engine::DrawList&, const engine::AffineTransform&) override { log->push_back("draw " + getName()); }
};

TEST_F(NodeTest, ChildrenFoundByTagNameAndPath) {
    RefPtr<Node> root = Node::create();
    Node* popup = Node::create();
    Node* ok = Node::create();
    root->addChild(popup, 0, "popupBG");
    popup->addChild(ok, 3, "okButton");
    ok->setTag(42);
    EXPECT_EQ(root->getChildByName("popupBG"), popup);
    EXPECT_EQ(root->findByPath("popupBG/okButton"), ok);
    EXPECT_EQ(root->findByPath("popupBG/missing"), nullptr);
    EXPECT_EQ(root->findByPath("missing/okButton"), nullptr);
    EXPECT_EQ(root->findDescendantByName("okButton"), ok);
    EXPECT_EQ(popup->getChildByTag(42), ok);
    EXPECT_EQ(ok->getParent(), popup);
}

TEST_F(NodeTest, AddingAChildTwiceOrNullIsRefused) {
    RefPtr<Node> a = Node::create();
    RefPtr<Node> b = Node::create();
    Node* child = Node::create();
    a->addChild(child);
    b->addChild(child);
    a->addChild(nullptr);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
}

// Children below zero are drawn before their parent and the rest after it. Equal orders keep the
// order of adding, so a comes before c, both at 1.
TEST_F(NodeTest, DrawOrderFollowsZOrderThenArrival) {
    std::vector<std::string> log;
    RefPtr<Node> root = Recorder::make("root", &log);
    root->addChild(Recorder::make("a", &log), 1);
    root->addChild(Recorder::make("b", &log), -1);
    root->addChild(Recorder::make("c", &log), 1);
    root->addChild(Recorder::make("d", &log), 0);
    engine::DrawList list;
    root->visit(list, engine::AffineTransform::IDENTITY, true);
    EXPECT_EQ(log, (std::vector<std::string>{"draw b", "draw root", "draw d", "draw a", "draw c"}));
    log.clear();
    root->getChildByName("a")->setLocalZOrder(2);
    root->getChildByName("c")->setVisible(false);
    root->visit(list, engine::AffineTransform::IDENTITY, true);
    EXPECT_EQ(log, (std::vector<std::string>{"draw b", "draw root", "draw d", "draw a"}));
}

TEST_F(NodeTest, TransformsConvertBetweenSpaces) {
    RefPtr<Node> parent = Node::create();
    parent->setPosition(100, 200);
    parent->setScale(2.f);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    child->setPosition(10, 10);
    parent->addChild(child);
    // The child's centre sits at its position in the parent, scaled by the parent.
    EXPECT_TRUE(child->convertToWorldSpace({5, 10}).fuzzyEquals({120, 220}, 1e-4f));
    // The way back from world to node: (120 - 100) / 2 = 10 and (220 - 200) / 2 = 10 in the
    // parent, which is the child's centre, 5, 10 from its corner. The AR variant measures from the
    // anchor, hence 0, 0.
    EXPECT_TRUE(child->convertToNodeSpace({120, 220}).fuzzyEquals({5, 10}, 1e-4f));
    EXPECT_TRUE(child->convertToNodeSpaceAR({120, 220}).fuzzyEquals({0, 0}, 1e-4f));
    // The box is in the parent's space, so the parent's scale does not show: the corner is at 10 -
    // 5 = 5 and 10 - 10 = 0, and the width stays 10.
    engine::Rect box = child->getBoundingBox();
    EXPECT_FLOAT_EQ(box.getMinX(), 5.f);
    EXPECT_FLOAT_EQ(box.getMinY(), 0.f);
    EXPECT_FLOAT_EQ(box.size.width, 10.f);
    // Rotation is clockwise: a point to the right ends up below.
    child->setAnchorPoint(Vec2::ZERO);
    child->setPosition(0, 0);
    child->setRotation(90);
    // A quarter turn takes 10, 0 to 0, -10; the parent doubles that to 0, -20 and moves it to 100,
    // 180.
    EXPECT_TRUE(child->convertToWorldSpace({10, 0}).fuzzyEquals({100, 180}, 1e-3f));
}

TEST_F(NodeTest, CascadedOpacityAndColourReachChildren) {
    RefPtr<Node> parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    child->setOpacity(128);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);  // no cascade by default
    parent->setCascadeOpacityEnabled(true);
    // Both opacities multiply: 128 * 128 / 255 is 64 after dropping the fraction.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeColorEnabled(true);
    parent->setColor({255, 0, 128});
    EXPECT_EQ(child->getDisplayedColor(), engine::Color3B(255, 0, 128));
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningScene) {
    std::vector<std::string> log;
    engine::Scene* scene = engine::Scene::create();
    Node* a = Recorder::make("a", &log);
    scene->addChild(a);
    Director::getInstance()->runWithScene(scene);
    EXPECT_TRUE(a->isRunning());
    // The parent is already running, so the new child enters as it is added, without waiting for a
    // frame.
    a->addChild(Recorder::make("late", &log));
    a->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"enter a", "enter late", "exit a", "exit late"}));
}

TEST_F(NodeTest, NodeRemovingItselfFromItsOwnScheduleIsSafe) {
    engine::Scene* scene = engine::Scene::create();
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    n->schedule(
        [&, n](float) {
            // The node leaves the scene while its own callback is still running. The second frame
            // shows that the schedule went with it, as another call would raise the count to 2.
            ++calls;
            n->removeFromParent();
        },
        0.f, "bye");
    Director::getInstance()->runWithScene(scene);
    Director::getInstance()->mainLoop(1.f / 60);
    Director::getInstance()->mainLoop(1.f / 60);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, PausingANodeFreezesItsActionsAndSchedulesAndResumingGoesOn) {
    engine::Scene* scene = engine::Scene::create();
    Node* n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    n->runAction(engine::MoveBy::create(1.f, {60, 0}));
    Director::getInstance()->runWithScene(scene);
    auto frames = [](int k) {
        for (int i = 0; i < k; ++i) Director::getInstance()->mainLoop(1.f / 60);
    };
    // Twelve frames are 0.2 s: two ticks of 0.1 s, and 12 of the 60 units of the move.
    frames(12);
    EXPECT_EQ(ticks, 2);
    EXPECT_NEAR(n->getPositionX(), 12.f, 1e-3);
    n->pause();
    frames(30);
    EXPECT_EQ(ticks, 2);
    EXPECT_NEAR(n->getPositionX(), 12.f, 1e-3);
    n->resume();
    // The 30 paused frames do not count. 12 + 48 frames make one full second, so there are ten
    // ticks in total and the move has ended and been dropped.
    frames(48);
    EXPECT_EQ(ticks, 10);
    EXPECT_NEAR(n->getPositionX(), 60.f, 1e-3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

}  // namespace
