// The autoplay bound for the quest (`duvovo --autoplay --scene quest`): through loading and the menu to
// the quest's button, a fight, a general with its countdown, its rewards touched, what was won printed,
// and back to the menu; the record kept by the real desktop host.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "PrimaryRound/HUD.h"
#include "Quest/QuestScene.h"
#include "Quest/QuestTestSupport.h"
#include "Shell/AppDelegate.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopQuestEntry.h"
#include "desktop/DesktopTestSupport.h"
#include "engine/testing/TestApp.h"
#include "support/TempDir.h"

namespace {

// The shipped set, with the first two weapons free: the bot forges them in the workshop as soon as the
// menu opens it, and goes on to the quest.
std::string freeWeaponsTuning(const std::string& folder) {
    return desktoptest::shippedTuningWith(folder, "3_Weapon.json", [](Json::Value& root) {
        for (int id : {0, 1})
            for (Json::Value& cost : root["Weapon"][id]["elementsToForge"][0]) cost = 0;
        return true;
    });
}

struct QuestRun {
    bool played = false;
    std::string failure;
    std::vector<std::string> lines;
    std::vector<std::string> shots;
    int strikes = 0;
    int switches = 0;
    int rewards = 0;
    int coins = -1;
    int progress = -1;
    std::vector<std::string> missing;
};

QuestRun questAutoplay(const std::string& store, const std::string& tuning, const std::string& shots) {
    QuestRun result;
    engine::testing::TestApp app;
    HUD::destroyInstanceForTests();
    quest_test::clearQuestCatalogues();
    ParseAdapterJni::registerNativeCallbacks();
    ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    DesktopOptions options;
    options.setTuningDir(tuning);
    options.setStorePath(store);
    DesktopHost host(options);
    host.install();
    DesktopQuestEntry::enable(0);

    AppDelegate delegate;
    if (!delegate.applicationDidFinishLaunching()) {
        ADD_FAILURE() << "the delegate did not launch";
        return result;
    }
    DesktopAutoplay::Settings settings;
    settings.seeded = true;
    settings.seed = 3;
    settings.rounds = 12;
    settings.shotsDir = shots;
    settings.maxFrames = 60 * 60 * 6;
    DesktopAutoplay bot(settings, host, [&](const std::string& path) { return app.screenshot(path); });
    bot.begin();
    result.played = bot.play([&] {
        app.stepFrames(1);
        return true;
    });
    result.failure = bot.getFailure();
    result.lines = bot.getLines();
    result.shots = bot.getShots();
    result.strikes = bot.getCount("quest strikes");
    result.switches = bot.getCount("tray switches");
    result.rewards = bot.getCount("rewards collected");
    const auto& fields = host.parseManager().gameObjectFields();
    int32_t value = -1;
    if (auto it = fields.find("CoinCount"); it != fields.end() && it->second.toInt(value))
        result.coins = value;
    if (auto it = fields.find("PlayerStageProgress"); it != fields.end() && it->second.toInt(value))
        result.progress = value;
    result.missing = app.missingResources();
    DesktopQuestEntry::disable();
    host.uninstall();
    ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    HUD::destroyInstanceForTests();
    quest_test::clearQuestCatalogues();
    return result;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

TEST(DesktopAutoplayQuestTest, FightsAGeneralCollectsItsRewardsAndSaysWhatWasWon) {
    const test_support::TempDir scratch;
    const std::string folder = scratch.path() + "/";
    QuestRun run = questAutoplay(folder + "record.sqlite", freeWeaponsTuning(folder), folder + "shots");
    ASSERT_TRUE(run.played) << run.failure;

    // The three pictures of the quest, in this order, among the run's.
    std::vector<std::string> quest;
    for (const std::string& full : run.shots) {
        const std::string name = full.substr(full.rfind('/') + 1);
        if (name.find("-quest") != std::string::npos) quest.push_back(name.substr(name.find('-') + 1));
    }
    EXPECT_EQ(quest, (std::vector<std::string>{"quest.png", "quest-general.png", "quest-rewards.png"}));
    // The way there: from the menu to the workshop, where the weapons are forged, back, and on.
    std::vector<std::string> way;
    for (const std::string& full : run.shots) {
        std::string name = full.substr(full.rfind('/') + 1);
        name = name.substr(name.find('-') + 1);
        if (name == "menu.png" || name == "workshop.png" || name == "quest.png") way.push_back(name);
    }
    ASSERT_GE(way.size(), 4u) << testing::PrintToString(way);
    EXPECT_EQ(std::vector<std::string>(way.end() - 4, way.end() - 1),
              (std::vector<std::string>{"workshop.png", "menu.png", "quest.png"}))
        << testing::PrintToString(way);
    EXPECT_GT(run.strikes, 40);
    EXPECT_EQ(run.switches, 1);
    EXPECT_GT(run.rewards, 2);

    auto line = [&](const std::string& prefix) {
        return std::find_if(run.lines.begin(), run.lines.end(),
                            [&](const std::string& l) { return startsWith(l, prefix); });
    };
    auto forgedDagger = line("autoplay: forges the Dagger");
    auto forgedHammer = line("autoplay: forges the Hammer");
    auto inHand = line("autoplay: takes the Dagger in hand");
    ASSERT_NE(inHand, run.lines.end());
    EXPECT_LT(forgedDagger, forgedHammer);
    EXPECT_LT(forgedHammer, inHand);
    EXPECT_NE(line("autoplay: quest on world 1, Dagger in hand (forged: Dagger, Hammer)"), run.lines.end());
    EXPECT_NE(line("autoplay: takes the Hammer from the tray"), run.lines.end());
    auto won = line("autoplay: quest won: kills ");
    ASSERT_NE(won, run.lines.end());
    EXPECT_NE(won->find("stage progress 0 -> "), std::string::npos) << *won;
    EXPECT_NE(won->find("lives +"), std::string::npos) << *won;
    EXPECT_NE(won->find("stones +"), std::string::npos) << *won;
    EXPECT_NE(line("autoplay: back from the quest; the run ends on the main menu"), run.lines.end());
    // What the generals gave is in the host's record: a new player's 100 welcome coins and more.
    EXPECT_GT(run.coins, 100);
    EXPECT_GE(run.progress, 0);
    EXPECT_TRUE(run.missing.empty()) << run.missing.front();
}

}  // namespace
