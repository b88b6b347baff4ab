/*
 * Puts a tray of materia counters, stock labels and two power-up buttons into a test app and
 * checks its layout, its bookkeeping, its touch boxes and its idle animations. SetUp writes fixed
 * counts into the shared record and routes analytics events into a vector; makeTray then builds a
 * tray that reads its first numbers from that record. The tests act on the tray and compare the
 * labels, the record, the events and the calls that reach the fake cloud object. Counts that a
 * label should show at the start have to be in the record before the tray is created.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "PrimaryRound/MateriaCountDisplay.h"
#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"
#include "engine/input/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"

namespace {

using duvovo_test::UserDataFakeGameObject;
using engine::testing::TestApp;

// Keeps what the tests compare of an analytics event; the two strings between kind and detail are
// dropped by the sink.
struct TrackedEvent {
    eventType kind;
    std::string detail;
    int amount;
};

// The record is one per process: every test starts it from the same counts.
void resetRecord() {
    // The eight materia counts all differ, so a label or getter tied to the wrong materia gives a
    // number that fails the comparison.
    UserData* record = UserData::getInstance();
    record->setNumCopperMateria(3);
    record->setNumSilverMateria(5);
    record->setNumGoldMateria(7);
    record->setNumPlatinumMateria(11);
    record->setNumEarthMateria(1);
    record->setNumFireMateria(2);
    record->setNumAirMateria(4);
    record->setNumWaterMateria(6);
    record->setNumBombPowerUps(20);
    record->setNumTimerPowerUps(2);
}

class MateriaCountDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The record is reset before the sink is installed, so nothing the reset does can end up
        // in events.
        resetRecord();
        AnalyticsManager::getInstance()->setEventSink([this](eventType kind, const std::string&,
                                                             const std::string&, const std::string& detail,
                                                             int amount) {
            events.push_back({kind, detail, amount});
        });
    }
    // The manager outlives the fixture and the sink holds a pointer to it. The empty sink keeps a
    // later event from writing into a destroyed vector.
    void TearDown() override { AnalyticsManager::getInstance()->setEventSink({}); }

    // Takes the app as a parameter so that a test can build the tray in a second app with another
    // screen size. The scene is already running when the tray is added. Returns null when the tray
    // cannot be created, so each caller checks the result before using it.
    MateriaCountDisplay* makeTray(TestApp& on) {
        engine::Scene* scene = engine::Scene::create();
        on.runScene(scene);
        MateriaCountDisplay* tray = MateriaCountDisplay::create();
        if (!tray) return nullptr;
        // Where the round puts it: centred at the bottom of the screen.
        tray->setPosition(384.f, tray->getContentSize().height / 2.f);
        scene->addChild(tray);
        return tray;
    }

    static std::string text(engine::Label* label) { return label ? label->getString() : "<none>"; }
    // A finger resting at a point of the tray's own space.
    static engine::RefPtr<engine::Touch> touchAt(MateriaCountDisplay* tray, engine::Vec2 trayPoint) {
        // The point is turned into world space once, when the touch is made. The touch then stays
        // where it is on the screen even if the tray moves, and the end of the touch test relies
        // on that.
        return engine::RefPtr<engine::Touch>(engine::Touch::create(0, tray->convertToWorldSpace(trayPoint)));
    }

    // Declared before object, which is built on it: members are constructed in this order and
    // destroyed in reverse, so the app is there for the whole life of the fake.
    TestApp app;
    UserDataFakeGameObject object{app};
    std::vector<TrackedEvent> events;
};

TEST_F(MateriaCountDisplayTest, LaysOutCountersStockAndButtonsFromTheRecord) {
    MateriaCountDisplay* tray = makeTray(app);
    ASSERT_NE(tray, nullptr);
    const float w = tray->getContentSize().width;
    const float h = tray->getContentSize().height;
    // With a size of zero the expected counter positions would all collapse to the origin, and a
    // tray with no layout at all could pass them.
    ASSERT_GT(w, 0.f);
    ASSERT_GT(h, 0.f);

    struct Counter {
        TileType type;
        const char* name;
        const char* shown;
        float x;
    };
    const Counter counters[] = {
        {TileType::CopperMateria, MateriaCountDisplay::kCopperCountName, "3", w * 0.25f - w / 16.f},
        {TileType::SilverMateria, MateriaCountDisplay::kSilverCountName, "5", w * 0.5f - w / 16.f},
        {TileType::GoldMateria, MateriaCountDisplay::kGoldCountName, "7", w * 0.75f - w / 16.f},
        {TileType::PlatinumMateria, MateriaCountDisplay::kPlatinumCountName, "11", w - w / 16.f},
    };
    for (const Counter& c : counters) {
        SCOPED_TRACE(c.name);
        engine::Label* label = tray->getCounterLabel(c.type);
        ASSERT_NE(label, nullptr);
        // Lookup by type and lookup by name must lead to the same node, not to two labels that
        // happen to show the same number.
        EXPECT_EQ(label, tray->getChildByName(c.name));
        EXPECT_EQ(label->getString(), c.shown);
        EXPECT_FLOAT_EQ(label->getPositionX(), c.x);
        EXPECT_FLOAT_EQ(label->getPositionY(), h * 0.25f);
        EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    }
    EXPECT_EQ(tray->getCounterLabel(TileType::EarthMateria), nullptr);  // stones have no counter
    EXPECT_EQ(tray->getCounterLabel(TileType::Gem1), nullptr);

    engine::Node* bombHolder = tray->getChildByName(MateriaCountDisplay::kBombHolderName);
    engine::Node* timerHolder = tray->getChildByName(MateriaCountDisplay::kTimerHolderName);
    ASSERT_NE(bombHolder, nullptr);
    ASSERT_NE(timerHolder, nullptr);
    // Both holders stand outside the tray's own height, a fixed 80 points above its top edge,
    // while their x scales with the width.
    EXPECT_EQ(bombHolder->getPosition(), engine::Vec2(w * 0.4f, h + 80.f));
    EXPECT_EQ(timerHolder->getPosition(), engine::Vec2(w * 0.9f, h + 80.f));
    EXPECT_EQ(text(tray->getBombStockLabel()), "20");
    EXPECT_EQ(text(tray->getTimerStockLabel()), "2");
    EXPECT_EQ(tray->getBombStockLabel()->getParent(), bombHolder);
    EXPECT_EQ(tray->getBombStockLabel()->getTextColor(), engine::Color4B::BLACK);
    // The label is a child of the holder, so its position counts in the holder's space: half of
    // each side is the middle.
    EXPECT_EQ(tray->getBombStockLabel()->getPosition(),
              engine::Vec2(bombHolder->getContentSize().width / 2, bombHolder->getContentSize().height / 2));

    EXPECT_EQ(tray->getMeteorButton()->getPosition(), engine::Vec2(w * 0.25f, h * 1.5f));
    EXPECT_EQ(tray->getTimerButton()->getPosition(), engine::Vec2(w * 0.75f, h * 1.5f));
    // The general name answers with the meteor button's position, not with the timer's.
    EXPECT_EQ(tray->getPositionOfPowerupButton(), tray->getMeteorButton()->getPosition());

    // Drawn back to front: the timer button first, the bomb holder last.
    const std::vector<engine::Node*> expectedOrder = {tray->getTimerButton(),
                                                      tray->getMeteorButton(),
                                                      tray->getCounterLabel(TileType::CopperMateria),
                                                      tray->getCounterLabel(TileType::SilverMateria),
                                                      tray->getCounterLabel(TileType::GoldMateria),
                                                      tray->getCounterLabel(TileType::PlatinumMateria),
                                                      timerHolder,
                                                      bombHolder};
    // Comparing whole vectors fixes the number of children as well as their order, so a new child
    // of the tray needs an entry here too. The stock labels are absent because they hang under
    // their holders.
    EXPECT_EQ(tray->getChildren(), expectedOrder);

    // Two frames are run before the list of missing images is read. The front() in the message is
    // evaluated only when the check fails, so it does not touch an empty list.
    app.stepFrames(2);
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

TEST_F(MateriaCountDisplayTest, TheSmallScreenLiftsTheButtons) {
    engine::testing::TestAppOptions options;
    options.frame = engine::Size(640.f, 1136.f);
    // Runs beside the fixture's own app, and the tray is built in this one, so its layout is
    // worked out for the 640 by 1136 frame.
    TestApp small(options);
    MateriaCountDisplay* tray = makeTray(small);
    ASSERT_NE(tray, nullptr);
    const float w = tray->getContentSize().width;
    const float h = tray->getContentSize().height;
    // Only the height is scaled. With a tray height of 100 the usual 150 becomes 201, while x
    // stays at three quarters of the width.
    EXPECT_FLOAT_EQ(tray->getMeteorButton()->getPositionY(), h * 1.5f * 1.34f);
    EXPECT_FLOAT_EQ(tray->getTimerButton()->getPositionY(), h * 1.5f * 1.34f);
    EXPECT_FLOAT_EQ(tray->getTimerButton()->getPositionX(), w * 0.75f);
}

// Credits each of the eight materia once on the same tray. The record is not reset between cases;
// the before values still hold because no case credits a type that an earlier one has touched.
TEST_F(MateriaCountDisplayTest, EachMateriaGoesToItsCounterRecordAndEvent) {
    MateriaCountDisplay* tray = makeTray(app);
    ASSERT_NE(tray, nullptr);
    UserData* record = UserData::getInstance();
    struct Case {
        TileType type;
        // A pointer to the getter lets one loop body read a different count of the record for each
        // case.
        int (UserData::*count)() const;
        int before;
        eventType kind;
        const char* counterAfter;  // null: no counter on the tray
    };
    // The metals expect a new label text, the stones null. The air type is tracked under the event
    // whose name says Wind, so the two names have to be paired by hand.
    const Case cases[] = {
        {TileType::CopperMateria, &UserData::getNumCopperMateria, 3, kEventMateriaSourceCopper, "4"},
        {TileType::SilverMateria, &UserData::getNumSilverMateria, 5, kEventMateriaSourceSilver, "6"},
        {TileType::GoldMateria, &UserData::getNumGoldMateria, 7, kEventMateriaSourceGold, "8"},
        {TileType::PlatinumMateria, &UserData::getNumPlatinumMateria, 11, kEventMateriaSourcePlatinum, "12"},
        {TileType::EarthMateria, &UserData::getNumEarthMateria, 1, kEventMateriaSourceEarth, nullptr},
        {TileType::FireMateria, &UserData::getNumFireMateria, 2, kEventMateriaSourceFire, nullptr},
        {TileType::AirMateria, &UserData::getNumAirMateria, 4, kEventMateriaSourceWind, nullptr},
        {TileType::WaterMateria, &UserData::getNumWaterMateria, 6, kEventMateriaSourceWater, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TileTypeValue(c.type));
        // A snapshot of the four labels, taken before the call, lets the loop below find every
        // label that moved and not only the expected one.
        std::vector<std::string> labelsBefore;
        for (TileType metal : {TileType::CopperMateria, TileType::SilverMateria, TileType::GoldMateria,
                               TileType::PlatinumMateria}) {
            labelsBefore.push_back(text(tray->getCounterLabel(metal)));
        }
        // Earlier cases have left an event and cloud calls behind; without clearing, the count of
        // one event and the has() checks would prove nothing about this case.
        events.clear();
        object.clear();

        tray->AddMateria(c.type);

        EXPECT_EQ((record->*c.count)(), c.before + 1);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].kind, c.kind);
        EXPECT_EQ(events[0].detail, "PrimaryGameplay");
        EXPECT_EQ(events[0].amount, 1);
        int changed = 0;
        int k = 0;
        for (TileType metal : {TileType::CopperMateria, TileType::SilverMateria, TileType::GoldMateria,
                               TileType::PlatinumMateria}) {
            const std::string now = text(tray->getCounterLabel(metal));
            // k walks through the snapshot in the same order as the metals. For GoldMateria only
            // index 2 may differ, going from "7" to "8"; a change at another index fails the
            // comparison with c.type.
            if (now != labelsBefore[static_cast<size_t>(k)]) {
                ++changed;
                EXPECT_EQ(metal, c.type);
                ASSERT_NE(c.counterAfter, nullptr);
                EXPECT_EQ(now, c.counterAfter);
            }
            ++k;
        }
        // A stone has no counter, so all four labels must have kept their text.
        EXPECT_EQ(changed, c.counterAfter ? 1 : 0);
        // Copied into the cloud object, without asking for a save.
        EXPECT_TRUE(object.has("NumCopperMateria"));
        // Checked whichever type was credited, which shows that the copy takes in counts other
        // than the one that changed.
        EXPECT_TRUE(object.has("NumWaterMateria"));
        for (const auto& call : object.host().calls()) EXPECT_NE(call.method, "saveGameObjectEventually");
    }
}

TEST_F(MateriaCountDisplayTest, CountersFollowTheRoundNotTheRecord) {
    MateriaCountDisplay* tray = makeTray(app);
    ASSERT_NE(tray, nullptr);
    UserData* record = UserData::getInstance();
    // The tray was built when the record said 7, so its label goes on to 8 and 9 by itself, while
    // the record climbs from 0 to 2. A tray that read the record again would show 2 here.
    record->setNumGoldMateria(0);  // say, the workshop spent them meanwhile
    tray->AddMateria(TileType::GoldMateria);
    tray->AddMateria(TileType::GoldMateria);
    EXPECT_EQ(text(tray->getCounterLabel(TileType::GoldMateria)), "9");
    EXPECT_EQ(record->getNumGoldMateria(), 2);
}

TEST_F(MateriaCountDisplayTest, NoMateriaCreditsNothingButStillCopiesTheRecord) {
    MateriaCountDisplay* tray = makeTray(app);
    ASSERT_NE(tray, nullptr);
    events.clear();
    object.clear();
    // Neither type has a count to raise, so no event is sent and no label moves. The copy into the
    // cloud object is made all the same, and the clear above ensures that the key comes from these
    // two calls.
    tray->AddMateria(TileType::Gem3);
    tray->AddMateria(TileType::Meteor);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(UserData::getInstance()->getNumCopperMateria(), 3);
    EXPECT_EQ(text(tray->getCounterLabel(TileType::CopperMateria)), "3");
    EXPECT_TRUE(object.has("NumCopperMateria"));
}

TEST_F(MateriaCountDisplayTest, StockLabelsChangeOnlyWhenRefreshed) {
    MateriaCountDisplay* tray = makeTray(app);
    ASSERT_NE(tray, nullptr);
    UserData* record = UserData::getInstance();
    record->setNumBombPowerUps(19);
    record->setNumTimerPowerUps(0);
    // A frame passes to show that the labels do not poll the record: the new 19 stays unseen until
    // the refresh.
    app.stepFrames(1);
    EXPECT_EQ(text(tray->getBombStockLabel()), "20");
    object.clear();
    // One call reads both stocks again and copies the record into the cloud object, but it asks
    // for no save.
    tray->UpdatePowerUpData();
    EXPECT_EQ(text(tray->getBombStockLabel()), "19");
    EXPECT_EQ(text(tray->getTimerStockLabel()), "0");
    ASSERT_TRUE(object.has("NumBombPowerUps"));
    EXPECT_EQ(object.get("NumBombPowerUps").asInt(), 19);
    for (const auto& call : object.host().calls()) EXPECT_NE(call.method, "saveGameObjectEventually");
}

TEST_F(MateriaCountDisplayTest, TouchesAreTestedAgainstEachButtonsBox) {
    MateriaCountDisplay* tray = makeTray(app);
    ASSERT_NE(tray, nullptr);
    // The boxes are in the tray's space, the same space as the points of the cases, so offsets
    // from a box's origin can be used as they are.
    const engine::Rect meteor = tray->getMeteorButton()->getBoundingBox();
    const engine::Rect timer = tray->getTimerButton()->getBoundingBox();
    // An empty box would hold none of the points meant to lie inside it.
    ASSERT_GT(meteor.size.width, 0.f);

    struct Case {
        const char* what;
        engine::Vec2 at;  // in the tray's space
        bool onMeteor;
        bool onTimer;
    };
    // The edge cases keep one point inside or outside a border, so they do not settle what happens
    // exactly on it.
    const Case cases[] = {
        {"meteor centre", tray->getMeteorButton()->getPosition(), true, false},
        {"meteor lower left corner", meteor.origin + engine::Vec2(1, 1), true, false},
        {"just left of the meteor", meteor.origin + engine::Vec2(-1, 5), false, false},
        {"just above the meteor", meteor.origin + engine::Vec2(5, meteor.size.height + 1), false, false},
        {"timer centre", tray->getTimerButton()->getPosition(), false, true},
        {"timer upper right corner", timer.origin + engine::Vec2(timer.size.width - 1, timer.size.height - 1),
         false, true},
        {"between the buttons", engine::Vec2(tray->getContentSize().width / 2, meteor.origin.y + 5), false,
         false},
        {"on a counter", tray->getCounterLabel(TileType::CopperMateria)->getPosition(), false, false},
    };
    // Both checks run on every point, so a button that also answers for its neighbour's area is
    // caught.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto touch = touchAt(tray, c.at);
        EXPECT_EQ(tray->checkForAOEBombTouch(touch.get()), c.onMeteor);
        EXPECT_EQ(tray->checkForTimerTouch(touch.get()), c.onTimer);
    }
    EXPECT_FALSE(tray->checkForAOEBombTouch(nullptr));

    // Moving the tray moves the buttons with it.
    auto centre = touchAt(tray, tray->getMeteorButton()->getPosition());
    // The touch was made for the button's old place, and lifting the tray by 300 points carries
    // the button away from it.
    tray->setPosition(tray->getPosition() + engine::Vec2(0, 300));
    EXPECT_FALSE(tray->checkForAOEBombTouch(centre.get()));
}

TEST_F(MateriaCountDisplayTest, ButtonsStirThenRestAndDriftApartByOneFramePerCycle) {
    MateriaCountDisplay* tray = makeTray(app);
    ASSERT_NE(tray, nullptr);
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The pattern already holds two zeros, so %02d completes a four-digit number: 1 gives
    // meteorStrike0001.png and 11 gives meteorStrike0011.png. This fits numbers up to 99.
    auto meteorFrame = [&](int n) {
        return cache->getSpriteFrameByName(engine::stringFormat(
            "CommonTextures/meteorStrikeButton/meteorStrikeIdleAnim/meteorStrike00%02d.png", n));
    };
    auto timerFrame = [&](int n) {
        return cache->getSpriteFrameByName(engine::stringFormat(
            "CommonTextures/timeExtensionButton/timeExtensionButtonIdleAnim/timeExtension00%02d.png", n));
    };
    // Stops the test when the images are not in the cache, before a null frame is handed to the
    // comparisons below.
    ASSERT_NE(meteorFrame(1), nullptr);
    ASSERT_NE(timerFrame(11), nullptr);
    engine::Sprite* meteor = tray->getMeteorButton();
    engine::Sprite* timer = tray->getTimerButton();

    // Frame i shows from (i − 1) × 0.04 s: 60 frames a second make that 2.4 frames each.
    app.stepFrames(1);
    EXPECT_TRUE(meteor->isFrameDisplayed(meteorFrame(1)));
    // Thirteen steps are 0.2167 s; divided by 0.04 that is 5.4, so five frames have passed and the
    // sixth shows.
    app.stepFrames(12);  // 0.2167 s: frame 6
    EXPECT_TRUE(meteor->isFrameDisplayed(meteorFrame(6)));
    EXPECT_TRUE(timer->isFrameDisplayed(timerFrame(6)));
    // Takes off the 13 steps already made, which brings the total to exactly 1200 steps.
    app.stepFrames(20 * 60 - 13);  // 20 s: both resting on frame 11
    EXPECT_TRUE(meteor->isFrameDisplayed(meteorFrame(11)));
    EXPECT_TRUE(timer->isFrameDisplayed(timerFrame(11)));
    // The timer's cycle is 510 frames of 0.04 s (20.4 s), the meteor's 511 (20.44 s).
    app.stepFrames(25);  // 20.4167 s
    // The timer is 0.0167 s into its second cycle, still within frame 1, while the meteor has
    // 0.0233 s of its first cycle left.
    EXPECT_TRUE(timer->isFrameDisplayed(timerFrame(1)));
    EXPECT_TRUE(meteor->isFrameDisplayed(meteorFrame(11)));
    app.stepFrames(3);  // 20.4667 s
    // The meteor is 0.0267 s into its new cycle and shows frame 1. The timer is 0.0667 s into its
    // own, past the first 0.04 s, and shows frame 2.
    EXPECT_TRUE(meteor->isFrameDisplayed(meteorFrame(1)));
    EXPECT_TRUE(timer->isFrameDisplayed(timerFrame(2)));

    // A reset starts both loops again from their first frame.
    app.stepFrames(30);
    // The 30 steps before this are half a second, more than twelve frame times, so frame 1 on both
    // buttons after one more step comes from the reset.
    tray->ResetButtonStates();
    app.stepFrames(1);
    EXPECT_TRUE(meteor->isFrameDisplayed(meteorFrame(1)));
    EXPECT_TRUE(timer->isFrameDisplayed(timerFrame(1)));
}

}  // namespace
