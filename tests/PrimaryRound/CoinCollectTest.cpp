#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrimaryRound/CoinCollect.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"

namespace {

using engine::testing::TestApp;

// The screen that waits for the coins (the level-up screen, the welcome screen).
class Waiter : public engine::Node {
public:
    static Waiter* create() {
        return engine::createAutoreleased<Waiter>([](Waiter* w) { return w->init(); });
    }
    void onCoinsIn() { ++calls; }
    int calls = 0;
};

class CoinCollectTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = engine::Scene::create();
        app.runScene(scene);
        app.stepFrames(1);
        app.audio().clear();
    }
    void TearDown() override {
        EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
    }

    size_t coinSounds() {
        size_t n = 0;
        for (const std::string& played : app.audio().effectsPlayed()) n += played == CoinCollect::kCoinSound;
        return n;
    }

    TestApp app;
    engine::Scene* scene = nullptr;
};

TEST_F(CoinCollectTest, TenCoinsFlyToTheCounterThenTheCallbackRunsOnceAndTheNodeGoes) {
    engine::RefPtr<Waiter> waiter(Waiter::create());
    engine::WeakPtr<CoinCollect> weak;
    {
        CoinCollect* coins = CoinCollect::create();
        ASSERT_NE(coins, nullptr);
        coins->setAnimationFinishCallback(waiter.get(), callfunc_selector(Waiter::onCoinsIn));
        weak = coins;
        scene->addChild(coins);
    }
    CoinCollect* coins = weak.get();
    ASSERT_NE(coins, nullptr);

    // Ten coins of the shared coin frame, at the window's centre, one sound each as they start.
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    engine::SpriteFrame* coinFrame =
        engine::SpriteFrameCache::getInstance()->findSpriteFrame(CoinCollect::kCoinFrame);
    ASSERT_NE(coinFrame, nullptr);
    ASSERT_EQ(coins->getChildrenCount(), 10u);
    for (engine::Node* child : coins->getChildren()) {
        auto* coin = dynamic_cast<engine::Sprite*>(child);
        ASSERT_NE(coin, nullptr);
        EXPECT_EQ(coin->getSpriteFrame(), coinFrame);
        EXPECT_FLOAT_EQ(coin->getScale(), 0.7f);
        EXPECT_FLOAT_EQ(coin->getPositionX(), window.width / 2);
        EXPECT_FLOAT_EQ(coin->getPositionY(), window.height / 2);
    }
    EXPECT_EQ(coinSounds(), 10u);

    // Coin i takes 0.5 + 0.05 i seconds: they arrive one after another.
    app.stepSeconds(0.4);
    EXPECT_EQ(coins->getCoinsArrived(), 0);
    app.stepSeconds(0.21);  // 0.61 s: the first three are in
    EXPECT_EQ(coins->getCoinsArrived(), 3);
    EXPECT_EQ(coins->getChildrenCount(), 7u);
    for (engine::Node* coin : coins->getChildren()) {
        // Still flying, and back-in easing first pulls away from the counter: nowhere near it yet.
        EXPECT_GT(coin->getPositionY(), 0.f);
    }
    EXPECT_EQ(waiter->calls, 0);
    EXPECT_EQ(coins->getParent(), scene);

    app.stepSeconds(0.3);  // 0.91 s: nine in
    EXPECT_EQ(coins->getCoinsArrived(), 9);
    ASSERT_EQ(coins->getChildrenCount(), 1u);
    EXPECT_EQ(waiter->calls, 0);

    app.stepSeconds(0.1);  // past 0.95 s: the last one is in
    EXPECT_EQ(waiter->calls, 1);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    app.stepSeconds(1.0);
    EXPECT_EQ(waiter->calls, 1);
    EXPECT_EQ(coinSounds(), 10u);
}

TEST_F(CoinCollectTest, ACoinReachesTheCounterPositionBeforeItIsCounted) {
    CoinCollect* coins = CoinCollect::create();
    ASSERT_NE(coins, nullptr);
    scene->addChild(coins);
    const engine::Size window = engine::Director::getInstance()->getVisibleSize();
    engine::RefPtr<engine::Node> first(coins->getChildren().front());
    app.stepSeconds(0.52);
    // The first coin ended its 0.5 s flight at the counter and took itself away.
    EXPECT_EQ(first->getParent(), nullptr);
    EXPECT_NEAR(first->getPositionX(), 0.15f * window.width, 0.01f);
    EXPECT_NEAR(first->getPositionY(), 0.95f * window.height, 0.01f);
    EXPECT_EQ(coins->getCoinsArrived(), 1);
}

TEST_F(CoinCollectTest, GoesAwayWithoutACallbackOrWhenItsTargetIsGone) {
    for (bool withTarget : {false, true}) {
        SCOPED_TRACE(withTarget ? "target destroyed mid-flight" : "no callback");
        engine::WeakPtr<CoinCollect> weak;
        engine::WeakPtr<Waiter> waiterGone;
        {
            CoinCollect* coins = CoinCollect::create();
            ASSERT_NE(coins, nullptr);
            if (withTarget) {
                Waiter* waiter = Waiter::create();
                waiter->retain();
                coins->setAnimationFinishCallback(waiter, callfunc_selector(Waiter::onCoinsIn));
                waiterGone = waiter;
                waiter->release();  // the screen went before the coins were in
            }
            weak = coins;
            scene->addChild(coins);
        }
        app.stepFrames(1);
        EXPECT_EQ(waiterGone.get(), nullptr);
        app.stepSeconds(1.1);
        EXPECT_EQ(weak.get(), nullptr);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
}

}  // namespace
