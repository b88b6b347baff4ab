#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/core/Ref.h"
#include "engine/render/View.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TransitionFade.h"
#include "engine/testing/TestApp.h"

namespace {

using engine::Director;
using engine::Scene;
using engine::TransitionFade;
using engine::testing::TestApp;

struct LoggingScene : Scene {
    std::vector<std::string>* log = nullptr;
    TestApp* app = nullptr;
    std::string tag;
    static LoggingScene* make(const std::string& tag, std::vector<std::string>* log, TestApp* app) {
        auto* s = new LoggingScene;
        s->init();
        s->tag = tag;
        s->log = log;
        s->app = app;
        s->autorelease();
        return s;
    }
    void note(const char* what) { log->push_back(std::to_string(app->framesStepped()) + " " + what + " " + tag); }
    void onEnter() override {
        Scene::onEnter();
        note("enter");
    }
    void onEnterTransitionDidFinish() override {
        Scene::onEnterTransitionDidFinish();
        note("finish");
    }
    void onExitTransitionDidStart() override {
        Scene::onExitTransitionDidStart();
        note("start-exit");
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
};

TEST(DirectorTest, FadeLeavesTheOldSceneAtHalfTimeAndEntersTheNewOneAtTheEnd) {
    std::vector<std::string> log;  // outlives the app, whose teardown still logs exits
    TestApp app;
    app.runScene(LoggingScene::make("old", &log, &app));
    log.clear();
    auto* next = LoggingScene::make("new", &log, &app);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
    app.stepFrames(1);  // frame 1 installs the fade
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    app.stepFrames(14);
    EXPECT_GT(fade->getCoverOpacity(), 200);
    app.stepFrames(30);
    // Frame 1 installs the fade, its clock starts on frame 2: half time (15 frames) on frame 16, the end
    // (30 frames) on frame 31.
    EXPECT_EQ(log, (std::vector<std::string>{"1 start-exit old", "16 exit old", "31 enter new", "31 finish new"}));
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
}

TEST(DirectorTest, CountsEveryChangeOfTheRunningScene) {
    TestApp app;
    const uint64_t start = Director::getInstance()->getSceneChanges();
    app.runScene(Scene::create());
    EXPECT_EQ(Director::getInstance()->getSceneChanges(), start + 1);
    app.stepFrames(5);
    EXPECT_EQ(Director::getInstance()->getSceneChanges(), start + 1);

    Director::getInstance()->replaceScene(Scene::create());
    EXPECT_EQ(Director::getInstance()->getSceneChanges(), start + 1);  // at the start of the next frame
    app.stepFrames(1);
    EXPECT_EQ(Director::getInstance()->getSceneChanges(), start + 2);

    // A fade is two changes: to the fade, and from it to the scene it brings.
    Scene* next = Scene::create();
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
    app.stepFrames(1);
    EXPECT_EQ(Director::getInstance()->getSceneChanges(), start + 3);
    app.stepFrames(29);
    EXPECT_EQ(Director::getInstance()->getSceneChanges(), start + 3);
    app.stepFrames(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(Director::getInstance()->getSceneChanges(), start + 4);
}

TEST(DirectorTest, PausingTheLoopFreezesTheFadeAndActions) {
    std::vector<std::string> log;  // outlives the app, whose teardown still logs exits
    TestApp app;
    auto* first = LoggingScene::make("old", &log, &app);
    engine::Node* mover = engine::Node::create();
    first->addChild(mover);
    mover->runAction(engine::RepeatForever::create(engine::MoveBy::create(1.f, {60, 0})));
    app.runScene(first);
    app.stepFrames(10);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, LoggingScene::make("new", &log, &app)));
    app.stepFrames(5);
    float x = mover->getPositionX();
    auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    uint8_t cover = fade->getCoverOpacity();
    Director::getInstance()->stopAnimation();
    app.stepFrames(100);
    EXPECT_EQ(mover->getPositionX(), x);
    EXPECT_EQ(fade->getCoverOpacity(), cover);
    Director::getInstance()->startAnimation();
    app.stepFrames(1);
    EXPECT_NEAR(mover->getPositionX(), x + 1.f, 1e-3);
    app.stepFrames(40);
    EXPECT_EQ(Director::getInstance()->getRunningScene()->getChildrenCount(), 0u);
}

TEST(DirectorTest, ReplaceDuringAFadeWaitsForItsEnd) {
    std::vector<std::string> log;  // outlives the app, whose teardown still logs exits
    TestApp app;
    app.runScene(LoggingScene::make("a", &log, &app));
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, LoggingScene::make("b", &log, &app)));
    app.stepFrames(10);
    auto* c = LoggingScene::make("c", &log, &app);
    Director::getInstance()->replaceScene(c);
    app.stepFrames(40);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), c);
    EXPECT_EQ(log.back(), "31 finish c");
}

TEST(DirectorTest, ReplacedSceneWithRunningActionsIsFreed) {
    TestApp app;
    long before = engine::liveRefCount();
    {
        Scene* scene = Scene::create();
        for (int i = 0; i < 20; ++i) {
            engine::Node* n = engine::Node::create();
            scene->addChild(n);
            n->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::MoveBy::create(0.2f, {5, 0}), engine::DelayTime::create(0.1f),
                engine::CallFunc::create([] {}), nullptr)));
        }
        app.runScene(scene);
        app.stepFrames(30);
        Director::getInstance()->replaceScene(TransitionFade::create(0.2f, Scene::create()));
        app.stepFrames(30);
        Director::getInstance()->replaceScene(Scene::create());
        app.stepFrames(2);
    }
    // Only the last scene is left.
    EXPECT_EQ(engine::liveRefCount(), before + 1);
}

// Children out of drawing order: added at z 3, -1, 2, 0, names after their z.
engine::Node* parentOfFour() {
    engine::Node* parent = engine::Node::create();
    for (int z : {3, -1, 2, 0}) {
        engine::Node* child = engine::Node::create();
        child->setName(std::to_string(z));
        parent->addChild(child, z);
    }
    return parent;
}

std::string childOrder(const engine::Node* parent) {
    std::string order;
    for (const engine::Node* child : parent->getChildren()) order += child->getName() + " ";
    return order;
}

// The game reads the part of drawing that puts children in drawing order (look-ups by name, touch
// order), so a frame that no view shows must leave the same order as a drawn one: visible nodes sorted,
// hidden ones and the scene a fade does not show yet left as they were. Only a shown frame is handed
// to the view; the draw list is made when asked for.
TEST(DirectorTest, AFrameNoViewShowsLeavesChildrenInTheOrderADrawnFrameDoes) {
    struct Seen {
        std::vector<std::string> orders;
        uint64_t presented = 0;
        size_t commands = 0;
    };
    auto play = [](bool offscreen) {
        engine::testing::TestAppOptions options;
        options.offscreen = offscreen;
        TestApp app(options);
        Seen seen;
        Scene* first = Scene::create();
        first->addChild(engine::LayerColor::create(engine::Color4B(0, 80, 0, 255)));
        engine::Node* shown = parentOfFour();
        engine::Node* hidden = parentOfFour();
        hidden->setVisible(false);
        first->addChild(shown);
        first->addChild(hidden);
        app.runScene(first);
        app.stepFrames(1);
        seen.orders.push_back(childOrder(shown) + "| " + childOrder(hidden));
        app.stepFrames(3);
        // Shown again, with nothing else changed anywhere: now it is drawn, so it is sorted.
        hidden->setVisible(true);
        app.stepFrames(1);
        seen.orders.push_back(childOrder(hidden));

        Scene* second = Scene::create();
        engine::Node* incoming = parentOfFour();
        second->addChild(incoming);
        Director::getInstance()->replaceScene(TransitionFade::create(1.f, second));
        app.stepFrames(5);  // the fade still shows the first scene
        seen.orders.push_back(childOrder(incoming));
        app.stepFrames(40);  // past half time: the second scene is shown
        seen.orders.push_back(childOrder(incoming));
        seen.presented = Director::getInstance()->getView()->getPresentedFrames();
        seen.commands = Director::getInstance()->getDrawList().size();
        return seen;
    };
    const Seen drawn = play(true);
    const Seen unseen = play(false);
    EXPECT_EQ(drawn.orders,
              (std::vector<std::string>{"-1 0 2 3 | 3 -1 2 0 ", "-1 0 2 3 ", "3 -1 2 0 ", "-1 0 2 3 "}));
    EXPECT_EQ(unseen.orders, drawn.orders);
    EXPECT_EQ(drawn.presented, 50u);
    EXPECT_EQ(unseen.presented, 0u);
    // The fade's cover over the second scene, made on demand when no view drew it.
    EXPECT_EQ(unseen.commands, drawn.commands);
    EXPECT_EQ(unseen.commands, 1u);
}

TEST(DirectorTest, VisibleSizeKeepsTheWidthFixed) {
    struct Case {
        engine::Size frame;
        float visibleHeight;
    };
    for (const Case& c : {Case{{768, 1136}, 1136.f}, Case{{640, 1136}, 1363.2f}, Case{{1536, 2048}, 1024.f}}) {
        engine::testing::TestAppOptions o;
        o.frame = c.frame;
        TestApp app(o);
        engine::Size vs = Director::getInstance()->getVisibleSize();
        EXPECT_FLOAT_EQ(vs.width, 768.f);
        EXPECT_NEAR(vs.height, c.visibleHeight, 1e-3);
    }
}

}  // namespace
