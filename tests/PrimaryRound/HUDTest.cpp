/*
 * Drives the HUD singleton through a TestApp, which supplies simulated frames, touches, a movable
 * clock and recorded audio. Most tests write a player record into UserData, attach the HUD to a
 * scene, step frames so it reads that record, and then compare its labels, bar, buttons and flags.
 * Because the HUD, UserData, WorldUtils and AnalyticsManager outlive a single test, the fixture
 * resets what it uses before and after. The number-text test needs no app, and the screenshot test
 * builds its own offscreen one.
 */
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/HUD.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/TextBMFont.h"
#include "support/TouchFloor.h"

namespace {

using engine::testing::RecordingAudio;
using engine::testing::TestApp;
using TouchEventType = engine::ui::Widget::TouchEventType;

// Experience steps of 100, 1000 and 10 between levels 1-2, 2-3 and 3-4.
constexpr const char* kXpSteps = "[0, 100, 1000, 10]";

// Stands in for the screen that owns the HUD: counts its button presses.
class ButtonTarget : public engine::Node {
public:
    // The new target is autoreleased and the returned pointer owns nothing, so a test that steps
    // frames must hold it in a RefPtr.
    static ButtonTarget* create() {
        return engine::createAutoreleased<ButtonTarget>([](ButtonTarget* t) { return t->init(); });
    }
    void onButton() { ++presses; }
    int presses = 0;
};

using test_support::TouchFloor;

// The app member is constructed before SetUp and destroyed after TearDown, so both can use the
// engine. HUD tests must go through attach() or repeat its steps, since the fixture itself creates
// no HUD.
class HUDTest : public ::testing::Test {
protected:
    // The HUD goes first, so the next getInstance() builds one that remembers no coin figure or
    // level from an earlier test. A fatal failure here makes gtest skip the test body but still
    // run TearDown.
    void SetUp() override {
        HUD::destroyInstanceForTests();
        WorldUtils::clearCatalogueForTests();
        Json::Value steps;
        ASSERT_TRUE(Json::Reader().parse(kXpSteps, steps));
        // The array is indexed by level: entry 1 is the 100 points that lead out of level 1, entry
        // 2 the 1000 out of level 2, entry 3 the 10 out of level 3.
        WorldUtils::getInstance()->initLevelXps(steps);
        // The lambda captures the fixture, so TearDown has to replace the sink before the fixture
        // dies. Other event kinds are dropped; a life gained from the timer arrives as "Timer 1".
        AnalyticsManager::getInstance()->setEventSink([this](eventType kind, const std::string&,
                                                             const std::string&, const std::string& detail,
                                                             int amount) {
            if (kind == kEventLifeSource) lifeEvents.push_back(detail + " " + std::to_string(amount));
        });

        // TearDown does not restore UserData, so the fields the tests depend on are written here
        // each time. A full stock of lives means no countdown runs until a test spends or lowers
        // them.
        user = UserData::getInstance();
        user->setCurrentLevel(1);
        user->setXPOnCurrLevel(45);
        user->setCoinCount(100);
        user->setLivesCount(UserData::kMaxRegenLives);
        user->setRegenInitTime(0);

        scene = engine::Scene::create();
        floor = TouchFloor::create();
        scene->addChild(floor);
        app.runScene(scene);
        app.stepFrames(1);
    }
    // Runs while the app member is still alive, so the HUD is destroyed with the engine up. The
    // empty sink ends the use of the captured fixture pointer.
    void TearDown() override {
        HUD::destroyInstanceForTests();
        AnalyticsManager::getInstance()->setEventSink({});
        WorldUtils::clearCatalogueForTests();
    }

    // What a scene does to show the HUD.
    HUD* attach(HUDType type, engine::Node* parent = nullptr) {
        // The type is set before the height is read, and the position puts the strip's lower edge
        // at top minus height: 1136 - 92 = 1044 on a 1136-point screen. Order 10 places it above
        // the floor, which is added with the default order. Repeated calls reuse the same HUD
        // until a test destroys it.
        HUD* hud = HUD::getInstance();
        hud->setHUDType(type);
        const float top = engine::Director::getInstance()->getVisibleSize().height;
        hud->setPosition(0, top - static_cast<float>(hud->getHUDHeight()));
        hud->moveToParent(parent ? parent : scene, 10);
        hud->scheduleUpdates();
        return hud;
    }

    // The centre of a HUD child in design points.
    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size& size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }

    // A null widget or one of another class fails the cast and yields the marker text, so the
    // comparison fails with a readable message instead of a crash.
    static std::string text(engine::ui::Widget* widget) {
        auto* label = dynamic_cast<engine::ui::TextBMFont*>(widget);
        return label ? label->getString() : "<not a bitmap-font text>";
    }

    // Takes the time from the app's own clock and drops fractions of a second, so that
    // regeneration start times are set on the same clock the tests move.
    long now() { return static_cast<long>(app.clock().read().seconds); }

    TestApp app;
    UserData* user = nullptr;
    engine::Scene* scene = nullptr;
    // Lies under the HUD and counts in began the touches that get through to it.
    TouchFloor* floor = nullptr;
    // Filled by the sink from SetUp, one "detail amount" string for each life event, in order of
    // arrival.
    std::vector<std::string> lifeEvents;
};

// ---- layout and button ----------------------------------------------------------------------------

TEST_F(HUDTest, EachTypeShowsItsOneButtonAndTheStripSitsAtTheTop) {
    struct Case {
        HUDType type;
        const char* shown;
    };
    const Case cases[] = {{kHUDTypeMainMenu, "mainMenuPauseButton"},
                          {kHUDTypePrimaryRound, "pauseButton"},
                          {kHUDTypeQuest, "backButton"},
                          {kHUDTypeItemStore, "backButton"}};
    // The same HUD passes through the four types without being rebuilt, so each round also proves
    // that the previous type's button was hidden again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        HUD* hud = attach(c.type);
        app.stepFrames(1);
        EXPECT_EQ(hud->getHUDType(), c.type);
        for (const char* name : {"mainMenuPauseButton", "pauseButton", "backButton"}) {
            // All three buttons must be found under every type, which means the unused ones are
            // hidden rather than removed.
            engine::Node* button = app.find(std::string("//") + name);
            ASSERT_NE(button, nullptr) << name;
            EXPECT_EQ(button->isVisible(), std::string(name) == c.shown) << name;
        }
        for (const char* name : {"levelLabel", "coinLabel", "livesRemainingLabel", "levelProgressBar",
                                 "lifeFillTimerLabel", "lifeFullLabel"}) {
            EXPECT_NE(app.find(std::string("//") + name), nullptr) << name;
        }
        // The shown button lies on the strip, which spans the top of the screen.
        const float top = engine::Director::getInstance()->getVisibleSize().height;
        // A strip low enough for the round's score and countdown to sit below it on a 768 x 1136 screen.
        EXPECT_EQ(hud->getHUDHeight(), 92);
        // The centre must lie strictly within the 92-point strip and in the right half of a
        // 768-point-wide screen.
        const engine::Vec2 button = centreOf(app.find(std::string("//") + c.shown));
        EXPECT_GT(button.y, top - 92.f);
        EXPECT_LT(button.y, top);
        EXPECT_GT(button.x, 384.f);
    }
    // gtest evaluates the streamed message only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

TEST_F(HUDTest, TheButtonCallsBackOnTheEndOfATapOnly) {
    HUD* hud = attach(kHUDTypePrimaryRound);
    engine::RefPtr<ButtonTarget> target = ButtonTarget::create();
    hud->backPauseBtnCallbackFunc(target.get(), callfunc_selector(ButtonTarget::onButton));
    app.stepFrames(1);
    const engine::Vec2 at = centreOf(hud->getPauseButton());

    // Nothing may happen on the way down: neither the callback nor the click sound. Both come with
    // the lift.
    app.touchDown(at);
    app.stepFrames(1);
    EXPECT_EQ(target->presses, 0);
    EXPECT_TRUE(app.audio().effectsPlayed().empty());
    // No frame is stepped before the checks, so the press has to be delivered within touchUp
    // itself.
    app.touchUp(at);
    EXPECT_EQ(target->presses, 1);
    EXPECT_EQ(app.audio().effectsPlayed(), std::vector<std::string>{"SFX/buttonPress.wav"});

    // A finger that slides off the button before lifting is no press.
    app.touchDown(at);
    app.stepFrames(1);
    // A y of 300 is far below the strip, so both the move and the lift happen outside the button.
    // The counts stay at the one press and one sound from the first tap.
    app.touchMove(engine::Vec2(at.x, 300.f));
    app.touchUp(engine::Vec2(at.x, 300.f));
    EXPECT_EQ(target->presses, 1);
    EXPECT_EQ(app.audio().effectsPlayed().size(), 1u);
}

TEST_F(HUDTest, ChangingTypeMovesTheHandlerAndAGoneScreenIsNeverCalled) {
    HUD* hud = attach(kHUDTypePrimaryRound);
    engine::RefPtr<ButtonTarget> target = ButtonTarget::create();
    // Registered once, before the type changes; setHUDType must carry the handler over to the back
    // button without another registration.
    hud->backPauseBtnCallbackFunc(target.get(), callfunc_selector(ButtonTarget::onButton));
    hud->setHUDType(kHUDTypeQuest);
    app.stepFrames(1);

    // The back button is the one that answers now...
    app.tap(centreOf(hud->getBackButton()));
    EXPECT_EQ(target->presses, 1);
    // ...and the pause button lost its handler: shown by hand, a tap on it does nothing.
    hud->getBackButton()->setVisible(false);
    hud->getPauseButton()->setVisible(true);
    app.tap(centreOf(hud->getPauseButton()));
    EXPECT_EQ(target->presses, 1);

    // The screen that registered goes away; a tap still clicks but reaches nobody.
    hud->setHUDType(kHUDTypeQuest);
    app.stepFrames(1);
    // The weak pointer does not keep the target alive, so a null after reset() proves that the HUD
    // holds no owning reference to it. The tap that follows would otherwise not test a vanished
    // screen.
    engine::WeakPtr<ButtonTarget> watch(target.get());
    target.reset();
    ASSERT_EQ(watch.get(), nullptr);
    // Earlier taps left their clicks in the record; clearing it lets the final check demand
    // exactly one.
    app.audio().clear();
    app.tap(centreOf(hud->getBackButton()));
    EXPECT_EQ(app.audio().effectsPlayed(), std::vector<std::string>{"SFX/buttonPress.wav"});
}

// ---- touches --------------------------------------------------------------------------------------

TEST_F(HUDTest, TouchesOnTheStripAreSwallowedAndTheRestPassBelow) {
    HUD* hud = attach(kHUDTypePrimaryRound);
    app.stepFrames(1);
    const float top = engine::Director::getInstance()->getVisibleSize().height;

    struct Case {
        engine::Vec2 at;
        bool reachesFloor;
    };
    // The strip reaches from top - 92 to top, so the points at 90 and 94 below the top test its
    // lower edge from either side, 2 points away.
    const Case cases[] = {
        {{300.f, top - 34.f}, false},  // on the coin figure
        {{5.f, top - 2.f}, false},     // the strip's top-left corner
        {{760.f, top - 90.f}, false},  // just inside its bottom edge
        {{384.f, top - 94.f}, true},   // just below it
        {{384.f, 500.f}, true},        // the board
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y);
        // The floor's counter runs on through all cases, so only the difference made by this tap
        // is compared.
        const int before = floor->began;
        app.tap(c.at);
        EXPECT_EQ(floor->began - before, c.reachesFloor ? 1 : 0);
    }
    EXPECT_NE(hud, nullptr);
}

TEST_F(HUDTest, TheHudMovesBetweenScenesAndKeepsSteppingAndSwallowing) {
    HUD* hud = attach(kHUDTypeMainMenu);
    app.stepFrames(1);
    // Baseline for the check after the move: an equal count then means that changing parents
    // neither leaked a reference nor lost one.
    const unsigned int refsOnOneScene = hud->getReferenceCount();

    // The next scene takes the HUD while the old one is still running, as scenes are built.
    engine::Scene* next = engine::Scene::create();
    TouchFloor* nextFloor = TouchFloor::create();
    next->addChild(nextFloor);
    // Nothing detaches the HUD from the running scene first; moveToParent has to take it out of
    // the old parent itself.
    attach(kHUDTypePrimaryRound, next);
    EXPECT_EQ(hud->getParent(), next);
    // The old scene, on its way out, lets go only of what it still holds.
    hud->detachFrom(scene);
    EXPECT_EQ(hud->getParent(), next);
    app.runScene(next);
    app.stepFrames(2);
    EXPECT_EQ(hud->getReferenceCount(), refsOnOneScene);

    user->setLivesCount(9);
    user->setRegenInitTime(now());  // a running clock, or the step would refill at once
    app.stepFrames(1);
    EXPECT_EQ(text(hud->getLivesLabel()), "9");
    const float top = engine::Director::getInstance()->getVisibleSize().height;
    app.tap(engine::Vec2(300.f, top - 70.f));
    EXPECT_EQ(nextFloor->began, 0);

    // A scene that removes it with cleanup, and one that adds it plainly: it still works after.
    hud->removeFromParent();
    engine::Scene* third = engine::Scene::create();
    TouchFloor* thirdFloor = TouchFloor::create();
    third->addChild(thirdFloor);
    third->addChild(hud, 10);
    // addChild alone does not go through attach(), so stepping is requested here. The lives label
    // can change to 8 below only if the HUD really steps in the third scene.
    hud->scheduleUpdates();
    app.runScene(third);
    app.stepFrames(2);
    user->setLivesCount(8);
    app.stepFrames(1);
    EXPECT_EQ(text(hud->getLivesLabel()), "8");
    app.tap(engine::Vec2(300.f, top - 70.f));
    EXPECT_EQ(thirdFloor->began, 0);
    // This tap, below the strip, proves that the third floor does receive touches, so the zero
    // above means swallowed and not merely unheard.
    app.tap(engine::Vec2(300.f, 400.f));
    EXPECT_EQ(thirdFloor->began, 1);
    EXPECT_EQ(HUD::getInstance(), hud);
}

// ---- coins ----------------------------------------------------------------------------------------

TEST_F(HUDTest, TheFirstCoinFigureIsShownAtOnce) {
    // Set before the HUD is attached: a new HUD has no earlier figure to roll from, so one frame
    // must show all 2,500 instead of counting up from zero.
    user->setCoinCount(2500);
    HUD* hud = attach(kHUDTypeMainMenu);
    app.stepFrames(1);
    EXPECT_EQ(hud->getDisplayedCoins(), 2500);
    EXPECT_EQ(text(hud->getCoinsLabel()), "2,500");
}

// The roll takes sixty frames whatever the distance. From 100 to 160 it adds one coin a frame and
// shows about 130 at frame 30; from 99,000 to 150,000 it adds 850 a frame.
TEST_F(HUDTest, ACoinChangeRollsLinearlyOverOneSecond) {
    struct Case {
        int from, to;
        const char* finalText;
    };
    const Case cases[] = {{100, 160, "160"}, {160, 100, "100"}, {99'000, 150'000, "150.00K"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // A fresh HUD takes c.from as its first figure and shows it at once; a kept one would
        // start rolling towards it from the last case's total.
        HUD::destroyInstanceForTests();
        user->setCoinCount(c.from);
        HUD* hud = attach(kHUDTypeMainMenu);
        app.stepFrames(1);
        ASSERT_EQ(hud->getDisplayedCoins(), c.from);

        user->setCoinCount(c.to);
        const double rate = c.to - c.from;  // coins a second
        int last = c.from;
        for (int frame = 1; frame < 60; ++frame) {
            app.stepFrames(1);
            const int shown = hud->getDisplayedCoins();
            const double expected = c.from + rate * frame / 60.0;
            // The display holds whole coins, so it may differ from the exact line by up to one.
            // The second term grows with the rate to allow for floating-point error, about 0.05
            // for the 51,000-coin case.
            EXPECT_NEAR(shown, expected, 1.0 + std::abs(rate) * 1e-6) << "frame " << frame;
            EXPECT_TRUE(rate > 0 ? shown >= last : shown <= last) << "frame " << frame;
            last = shown;
        }
        // The sixtieth frame has to land exactly on the target, with no tolerance.
        app.stepFrames(1);
        EXPECT_EQ(hud->getDisplayedCoins(), c.to);
        EXPECT_EQ(text(hud->getCoinsLabel()), c.finalText);
        app.stepFrames(30);  // and it rests there
        EXPECT_EQ(hud->getDisplayedCoins(), c.to);
    }
}

TEST_F(HUDTest, ASecondChangeDuringARollRestartsFromThePreviousTarget) {
    HUD* hud = attach(kHUDTypeMainMenu);
    app.stepFrames(1);
    user->setCoinCount(160);
    app.stepFrames(30);
    EXPECT_NEAR(hud->getDisplayedCoins(), 130, 1);

    // Arrives halfway through the roll from 100 to 160, with about 130 on display. The new roll
    // starts from 160, the old target, so the figure jumps there and then covers the remaining 40
    // over a full second: 180 after thirty frames, 200 after sixty.
    user->setCoinCount(200);
    app.stepFrames(1);
    EXPECT_EQ(hud->getDisplayedCoins(), 160);  // 160 + 40/60, whole coins only
    app.stepFrames(29);
    EXPECT_NEAR(hud->getDisplayedCoins(), 180, 1);
    app.stepFrames(30);
    EXPECT_EQ(hud->getDisplayedCoins(), 200);
    EXPECT_EQ(text(hud->getCoinsLabel()), "200");
}

// ---- lives ----------------------------------------------------------------------------------------

TEST_F(HUDTest, TheCountdownFollowsTheClockAndALifeRegeneratesWhileTheHudSteps) {
    HUD* hud = attach(kHUDTypePrimaryRound);
    app.stepFrames(1);
    EXPECT_TRUE(hud->getLifeFullLabel()->isVisible());
    EXPECT_FALSE(hud->getLifeTimerLabel()->isVisible());
    EXPECT_EQ(text(hud->getLivesLabel()), "15");

    // Spending a life from a full stock starts the regeneration clock, so the countdown opens at
    // the whole interval of 900 seconds.
    ASSERT_TRUE(user->ConsumeLife());
    app.stepFrames(1);
    EXPECT_EQ(text(hud->getLivesLabel()), "14");
    EXPECT_FALSE(hud->getLifeFullLabel()->isVisible());
    EXPECT_TRUE(hud->getLifeTimerLabel()->isVisible());
    EXPECT_EQ(text(hud->getLifeTimerLabel()), "15:00");

    app.advanceWallClock(1);
    app.stepFrames(1);
    EXPECT_EQ(text(hud->getLifeTimerLabel()), "14:59");
    // 1 + 61 = 62 seconds have passed, leaving 838, which is 13:58. No life is due yet, so no
    // event has been sent.
    app.advanceWallClock(61);
    app.stepFrames(1);
    EXPECT_EQ(text(hud->getLifeTimerLabel()), "13:58");
    EXPECT_TRUE(lifeEvents.empty());

    // The rest of the fifteen minutes: the step credits the life and the strip reads full again.
    app.advanceWallClock(900 - 62);
    app.stepFrames(1);
    EXPECT_EQ(user->getLivesCount(), 15);
    EXPECT_EQ(text(hud->getLivesLabel()), "15");
    EXPECT_TRUE(hud->getLifeFullLabel()->isVisible());
    EXPECT_FALSE(hud->getLifeTimerLabel()->isVisible());
    EXPECT_EQ(lifeEvents, std::vector<std::string>{"Timer 1"});
}

TEST_F(HUDTest, APartIntervalCountsTowardTheNextLife) {
    user->setLivesCount(10);
    // 1000 seconds hold one whole interval of 900 and 100 over. The first step credits one life,
    // 10 to 11, and the 100 seconds carry over, leaving 800, or 13:20.
    user->setRegenInitTime(now() - 1000);
    HUD* hud = attach(kHUDTypePrimaryRound);
    app.stepFrames(1);
    EXPECT_EQ(text(hud->getLivesLabel()), "11");
    app.stepFrames(1);
    EXPECT_EQ(text(hud->getLifeTimerLabel()), "13:20");
}

TEST_F(HUDTest, TheCountdownReadsMinutesAndSeconds) {
    // The HUD is neither attached nor stepped here, so the text comes straight from
    // setLivesFillTimer and not from the player record. Minutes are padded to two digits and do
    // not wrap into hours: 6000 seconds read 100:00.
    HUD* hud = HUD::getInstance();
    const std::pair<long, const char*> rows[] = {{0, "00:00"},   {59, "00:59"},   {60, "01:00"},
                                                 {900, "15:00"}, {3599, "59:59"}, {6000, "100:00"}};
    for (const auto& [seconds, shown] : rows) {
        hud->setLivesFillTimer(seconds);
        EXPECT_EQ(text(hud->getLifeTimerLabel()), shown) << seconds;
        EXPECT_TRUE(hud->getLifeTimerLabel()->isVisible());
        EXPECT_FALSE(hud->getLifeFullLabel()->isVisible());
    }
    // The two labels exclude each other: a countdown hides the full text, and the full text hides
    // the countdown.
    hud->setLivesFullText();
    EXPECT_FALSE(hud->getLifeTimerLabel()->isVisible());
    EXPECT_TRUE(hud->getLifeFullLabel()->isVisible());
}

// ---- level and experience bar ---------------------------------------------------------------------

TEST_F(HUDTest, TheBarShowsTheWholePercentOfTheLevelsStep) {
    struct Case {
        int level, xp, percent;
    };
    const Case cases[] = {
        {1, 45, 45},   // 45 of 100
        {2, 999, 99},  // 99.9 % of 1000 is not yet 100
        {1, 29, 29},   // whole percents stay whole (0.29 × 100 in double is 28.99…)
        {1, 57, 57},   // likewise 56.99… in double
        {1, 0, 0},     // nothing gathered yet
        {3, 15, 100},  // a surplus waiting for the next level-up fills the bar, no more
        {1, -5, 0},    // a figure below zero reads as empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " xp " << c.xp);
        HUD::destroyInstanceForTests();
        user->setCurrentLevel(c.level);
        user->setXPOnCurrLevel(c.xp);
        HUD* hud = attach(kHUDTypeMainMenu);
        app.stepFrames(1);
        EXPECT_FLOAT_EQ(hud->getLevelBar()->getPercent(), static_cast<float>(c.percent));
        EXPECT_EQ(text(hud->getLevelLabel()), std::to_string(c.level));
    }
}

TEST_F(HUDTest, ALevelGainedWhileSteppingRaisesTheFlagButTheFirstLevelShownDoesNot) {
    user->setCurrentLevel(1);
    user->setXPOnCurrLevel(45);
    HUD* hud = attach(kHUDTypePrimaryRound);
    app.stepFrames(1);
    // The HUD has just gone from showing no level to showing 1; that first figure must not count
    // as a gain.
    EXPECT_EQ(hud->getShownLevel(), 1);
    EXPECT_FALSE(hud->getShowLevelUpOnRoundComplete());

    user->incrementXpToNextLevel(60);  // 105 of 100: level 2 with 5 over
    ASSERT_EQ(user->getCurrentLevel(), 2);
    app.stepFrames(1);
    EXPECT_TRUE(hud->getShowLevelUpOnRoundComplete());
    EXPECT_EQ(text(hud->getLevelLabel()), "2");
    EXPECT_FLOAT_EQ(hud->getLevelBar()->getPercent(), 0.f);  // 5 of 1000

    // Read and cleared by the round's end; it stays down while the level holds.
    hud->setShowLevelUpOnRoundComplete(false);
    app.stepFrames(10);
    EXPECT_FALSE(hud->getShowLevelUpOnRoundComplete());

    // A record replaced by an older one (another device's) goes down a level: that is no level-up.
    user->setCurrentLevel(1);
    app.stepFrames(1);
    EXPECT_EQ(text(hud->getLevelLabel()), "1");
    EXPECT_FALSE(hud->getShowLevelUpOnRoundComplete());
}

// ---- number text ----------------------------------------------------------------------------------

TEST(HUDCoinTextTest, FollowsTheNumberFormattingRule) {
    const std::pair<long, const char*> rows[] = {
        {0, "0"},
        {999, "999"},
        {1'234, "1,234"},
        {99'999, "99,999"},
        {100'000, "100.00K"},
        {123'456, "123.45K"},
        {999'999, "999.99K"},
        {1'000'000, "1.00M"},
        {1'050'000, "1.04M"},
        {1'234'567, "1.23M"},
        {12'345'678, "12.34M"},
        {999'999'999, "1,000.00M"},
        {1'000'000'000, "1.00B"},
        {2'147'483'647, "2.14B"},
    };
    for (const auto& [value, shown] : rows) EXPECT_EQ(HUD::getCoinDisplayText(value), shown) << value;
}

// ---- how it looks ---------------------------------------------------------------------------------

TEST(HUDScreenshotTest, EachTypeDrawsOverAPlainScene) {
    // This test does not use the fixture, so it does the HUD and catalogue resets and loads the
    // experience steps itself. The app renders offscreen so that screenshots can be taken.
    engine::testing::TestAppOptions options;
    options.offscreen = true;
    TestApp app(options);
    HUD::destroyInstanceForTests();
    WorldUtils::clearCatalogueForTests();
    Json::Value steps;
    ASSERT_TRUE(Json::Reader().parse(kXpSteps, steps));
    WorldUtils::getInstance()->initLevelXps(steps);
    // A different record behind each picture: the widest figures, a full stock, a running countdown.
    struct Look {
        int level, xp, coins, lives;
    };
    // Indexed by the HUD type's value. The rows reach for extremes: level 12 lies past the last
    // entry of the steps, 120 lives exceed the regenerating maximum of 15, and 9 of 10 points fill
    // the bar to 90 %.
    const Look looks[kHUDTypeCount] = {
        {2, 620, 123'456, 12}, {12, 5, 999'999'999, 15}, {1, 99, 0, 0}, {3, 9, 2'500, 120}};
    UserData* user = UserData::getInstance();

    // Kept when DUVOVO_SCREENSHOT_DIR names a folder, so the pictures can be looked at.
    const char* keep = std::getenv("DUVOVO_SCREENSHOT_DIR");
    // An unset or empty variable falls back to the app's writable folder. The slash is added only
    // to the named folder; writableDir() is joined to the file name as it is.
    const std::string dir = keep && *keep ? std::string(keep) + "/" : app.writableDir();
    for (int type = 0; type < kHUDTypeCount; ++type) {
        const Look& look = looks[type];
        user->setCurrentLevel(look.level);
        user->setXPOnCurrLevel(look.xp);
        user->setCoinCount(look.coins);
        user->setLivesCount(look.lives);
        // 341 seconds into an interval of 900, so no life is due yet and the looks with 12 and 0
        // lives have 559 seconds left, 9:19 on the countdown.
        user->setRegenInitTime(static_cast<long>(app.clock().read().seconds) - 341);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(40, 120, 90, 255)));
        // One HUD serves all the pictures, so from the second on its coins roll from the previous
        // look's total. That roll takes sixty frames, and the seventy stepped below let it finish
        // before the shot.
        HUD* hud = HUD::getInstance();
        hud->setHUDType(static_cast<HUDType>(type));
        const float top = engine::Director::getInstance()->getVisibleSize().height;
        hud->setPosition(0, top - static_cast<float>(hud->getHUDHeight()));
        hud->moveToParent(scene, 10);
        hud->scheduleUpdates();
        app.runScene(scene);
        app.stepFrames(70);  // past any coin roll
        const std::string shot = dir + "hud_type" + std::to_string(type) + ".png";
        ASSERT_TRUE(app.screenshot(shot)) << shot;
        // Only a rough check that a real image was written; the picture's content is not compared
        // with anything.
        EXPECT_GT(std::filesystem::file_size(shot), 1000u);
    }
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
    // There is no TearDown here, so the HUD is destroyed by hand while the local app still exists.
    HUD::destroyInstanceForTests();
    WorldUtils::clearCatalogueForTests();
}

}  // namespace
