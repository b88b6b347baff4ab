/*
 * Checks the manager's table of event kinds and the way it passes tracked events to a replaceable
 * sink. The manager is one shared object, so the fixture attaches its sink before a test and
 * detaches it afterwards. A call to TrackEvent looks up the kind's name and category and hands
 * them on with the caller's detail and amount; the sink stores them in the fixture's vector, where
 * the test reads them back. Two tests replace or remove that sink, and from then on the vector
 * stays as it was.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Online/AnalyticsManager.h"

namespace {

// Owns copies of the strings, because the sink receives references and the test reads them after
// TrackEvent has returned.
struct Recorded {
    eventType kind;
    std::string name, category, detail;
    int amount;
};

// Attaches a recording sink for one test and always detaches it again.
class AnalyticsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnalyticsManager::getInstance()->setEventSink([this](eventType kind, const std::string& name,
                                                             const std::string& category,
                                                             const std::string& detail, int amount) {
            events.push_back({kind, name, category, detail, amount});
        });
    }
    // The sink captured a pointer to this fixture and the manager outlives it, so a sink left
    // attached would write into a destroyed vector.
    void TearDown() override { AnalyticsManager::getInstance()->setEventSink(nullptr); }

    std::vector<Recorded> events;
};

TEST_F(AnalyticsManagerTest, CatalogueNamesEveryKind) {
    // The position in this list is the kind's numeric value, so order counts: 3 and 5 both expect
    // "LifeSink", 8 expects "MateriaSource". A kind added without a name would leave a null
    // pointer at the end.
    const char* expected[kEventTypeCount] = {
        "CoinSource",
        "CoinSink",
        "LifeSource",
        "LifeSink",
        "RoundStart",
        "LifeSink",
        "MateriaSourceCopper",
        "MateriaSourceSilver",
        "MateriaSource",
        "MateriaSourcePlatinum",
        "MateriaSourceEarth",
        "MateriaSourceFire",
        "MateriaSourceWind",
        "MateriaSourceWater",
        "MateriaSinkCopper",
        "MateriaSinkSilver",
        "MateriaSinkGold",
        "MateriaSinkPlatinum",
        "MateriaSinkEarth",
        "MateriaSinkFire",
        "MateriaSinkWind",
        "MateriaSinkWater",
        "PowerUpSourceMeteor",
        "PowerUpSourceTimeExt",
        "PowerUpSourceChangeColor",
        "PowerUpSourceCross",
        "PowerUpSourceBonusGold",
        "PowerUpSourceRemoveColor",
        "PowerUpSourceDefault",
        "PowerUpSinkMeteor",
        "PowerUpSinkTimeExt",
        "PowerUpSinkChangeColor",
        "PowerUpSinkCross",
        "PowerUpSinkBonusGold",
        "PowerUpSinkRemoveColor",
        "PowerUpSinkDefault",
    };
    AnalyticsManager* manager = AnalyticsManager::getInstance();
    for (int i = 0; i < kEventTypeCount; ++i) {
        const AnalyticsManager::EventInfo& info = manager->getEventInfo(static_cast<eventType>(i));
        EXPECT_EQ(info.kind, i);
        EXPECT_EQ(info.name, expected[i]) << "kind " << i;
        EXPECT_EQ(info.category, "Economy") << "kind " << i;
    }
    // The gold source and the round-completed kind keep their historical names.
    EXPECT_EQ(manager->getEventInfo(kEventMateriaSourceGold).name, "MateriaSource");
    EXPECT_EQ(manager->getEventInfo(kEventLifeSink).name, manager->getEventInfo(kEventRoundCompleted).name);
    // The rest of the room stays empty.
    EXPECT_TRUE(manager->getEventInfo(static_cast<eventType>(36)).name.empty());
    // The names fill 0 to 35, so 36 is the first unnamed number. Numbers further out, and negative
    // ones, must also give an entry with empty strings.
    EXPECT_TRUE(manager->getEventInfo(static_cast<eventType>(99)).category.empty());
    EXPECT_TRUE(manager->getEventInfo(static_cast<eventType>(100)).name.empty());
    EXPECT_TRUE(manager->getEventInfo(static_cast<eventType>(-1)).name.empty());
}

TEST_F(AnalyticsManagerTest, TrackEventHandsTheSinkKindNameCategoryDetailAndAmount) {
    AnalyticsManager* manager = AnalyticsManager::getInstance();
    manager->TrackEvent(kEventCoinSource, "PrimaryGameplay", 1);
    manager->TrackEvent(kEventRoundCompleted, "RoundCompleted", 12345);
    manager->TrackEvent(kEventMateriaSourceGold, "Purchase", 3);
    // An ASSERT, because the lines below index three entries and would read past a shorter vector.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, kEventCoinSource);
    EXPECT_EQ(events[0].name, "CoinSource");
    EXPECT_EQ(events[0].category, "Economy");
    EXPECT_EQ(events[0].detail, "PrimaryGameplay");
    EXPECT_EQ(events[0].amount, 1);
    EXPECT_EQ(events[1].kind, kEventRoundCompleted);
    // Round completed shares its name with the life sink, so only the kind tells the two apart.
    EXPECT_EQ(events[1].name, "LifeSink");
    EXPECT_EQ(events[1].amount, 12345);
    EXPECT_EQ(events[2].name, "MateriaSource");
    EXPECT_EQ(events[2].detail, "Purchase");
}

TEST_F(AnalyticsManagerTest, UnknownKindsAreDroppedAndNoSinkMeansNothingHappens) {
    AnalyticsManager* manager = AnalyticsManager::getInstance();
    manager->TrackEvent(static_cast<eventType>(36), "Nowhere", 1);
    manager->TrackEvent(static_cast<eventType>(-3), "Nowhere", 1);
    EXPECT_TRUE(events.empty());

    manager->setEventSink(nullptr);
    EXPECT_FALSE(manager->hasEventSink());
    manager->TrackEvent(kEventCoinSink, "PowerUpPurchase", 250);  // goes nowhere, harms nothing
    EXPECT_TRUE(events.empty());
    // Looking up a kind works without a sink; only delivery depends on one.
    EXPECT_EQ(manager->getEventInfo(kEventCoinSink).name, "CoinSink");
}

TEST_F(AnalyticsManagerTest, ASinkMayDetachItselfAndAFailingSinkDoesNotReachTheGame) {
    AnalyticsManager* manager = AnalyticsManager::getInstance();
    int calls = 0;
    // The sink replaces itself while it is running, so the manager must survive its stored
    // function changing in mid-call. The first event raises calls to 1 and detaches; the second
    // finds no sink and calls stays 1.
    manager->setEventSink([&](eventType, const std::string&, const std::string&, const std::string&, int) {
        ++calls;
        manager->setEventSink(nullptr);
    });
    manager->TrackEvent(kEventLifeSource, "Timer", 2);
    manager->TrackEvent(kEventLifeSource, "Timer", 2);
    EXPECT_EQ(calls, 1);

    manager->setEventSink([](eventType, const std::string&, const std::string&, const std::string&, int) {
        throw std::runtime_error("tracker down");
    });
    // The exception has to be caught inside TrackEvent, since game code calls it without a
    // handler.
    EXPECT_NO_THROW(manager->TrackEvent(kEventRoundStart, "MenuScene", 0));
}

}  // namespace
