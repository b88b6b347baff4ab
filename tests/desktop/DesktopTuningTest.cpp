// One tuning file that does not parse, delivered by the real desktop host to the game's own dispatch:
// the game starts with the other six slots and its log names the one it skipped, and duvovo-lint run on
// the folder names the broken file and fails.

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/writer.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Online/FacebookHelper.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "Player/GameDataParser.h"
#include "Player/GameUtils.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/PowerUpManager.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopTestSupport.h"
#include "engine/testing/TestApp.h"
#include "support/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::Asker;
using desktoptest::LogCatcher;
using test_support::ProgramRun;
using test_support::runProgram;

// A round length the shipped set does not use, so reading it cannot be mistaken for the fallback.
constexpr int kRoundTime = 83;

// Asker counts the calls that reach it through these two selectors, so the tests can tell whether
// a delivery succeeded or failed, and how often.
const auto kOk = callfunc_selector(Asker::onSuccess);
const auto kBad = callfunc_selector(Asker::onFailure);

// The checker built beside the test binary.
std::string lintProgram() {
    // parent_path only drops the last component, so DUVOVO_RES_DIR must end without a slash:
    // /b/res gives /b/duvovo-lint, while /b/res/ would give /b/res/duvovo-lint.
    return (fs::path(DUVOVO_RES_DIR).parent_path() / "duvovo-lint").string();
}

// Each test writes its own tuning folder, has a host deliver it, and then looks at the values held
// by the game's singletons. Those outlive a test and even a host, so they are cleared both before
// and after, and again between two deliveries within one test.
class DesktopBrokenTuningTest : public ::testing::Test {
protected:
    // app_ is declared first and so already exists here, which dir_ needs for its writable folder.
    // Requests left pending by an earlier test are dropped before a new asker is made.
    DesktopBrokenTuningTest() {
        ParseAdapterJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        asker_ = new Asker();
        dir_ = app_.writableDir() + "tuning";
        fs::create_directories(dir_);
        clearCatalogues();
    }
    // The host goes first, then the pending requests, and only then the asker they would call
    // back. Releasing the asker earlier could leave a request pointing at a dead object.
    ~DesktopBrokenTuningTest() override {
        host_.reset();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        asker_->release();
        clearCatalogues();
    }

    // Without this, a slot that was skipped would still show the values of the delivery before it,
    // and expectSlotsRead could not tell the two apart.
    static void clearCatalogues() {
        WorldUtils::clearCatalogueForTests();
        PowerUpManager::clearCatalogueForTests();
        GameUtils::resetForTests();
        FacebookHelper::getInstance()->setFBLoginCoinReward(0);
        IAPHelper::getInstance()->clearForTests(false);
    }

    // The shipped set, with a round length of our own.
    void copyShippedSet() {
        // All slots are written again on each call, so a file broken by an earlier case is whole
        // again afterwards.
        for (int slot = 0; slot < DesktopParseManager::kTuningSlots; ++slot) {
            const std::string name = DesktopParseManager::tuningFileName(slot);
            std::string text = desktoptest::readFile(desktoptest::shippedTuningDir() + "/" + name);
            ASSERT_FALSE(text.empty()) << name;
            if (slot == 4) {
                Json::Value doc;
                std::string error;
                ASSERT_TRUE(GameDataParser::parseText(text, doc, error)) << error;
                // Assigning to a missing key would simply add it, so this makes sure the shipped
                // file really has the key that is about to be changed.
                ASSERT_TRUE(doc["World"].isMember("primaryRoundTime"));
                doc["World"]["primaryRoundTime"] = kRoundTime;
                text = Json::StyledWriter().write(doc);
            }
            desktoptest::writeFile(path(slot), text);
        }
    }
    std::string path(int slot) const { return dir_ + "/" + DesktopParseManager::tuningFileName(slot); }

    // The loading scene's first step, answered by a host reading our folder.
    void deliver(bool forceUpdate = false) {
        DesktopOptions options;
        options.setTuningDir(dir_);
        options.setForceUpdate(forceUpdate);
        // The new host is built before the assignment destroys the old one. Callers that deliver
        // twice reset host_ first, so that two hosts never exist side by side.
        host_ = std::make_unique<DesktopHost>(options);
        host_->install();
        ParseHelper::getInstance()->getGameDataFromParse(asker_, kOk, kBad);
        // The answer has to arrive within these two frames, as the tests check the asker's
        // counters straight after this call.
        app_.stepFrames(2);
    }

    // The values the game reads from slots 4, 5 and 6 of the set, or their empty defaults.
    void expectSlotsRead(bool world, bool powerUps, bool gameUtils) {
        // Only slots 4, 5 and 6 leave values that are checked here. The "empty" expectations hold
        // only if clearCatalogues ran before the delivery, for instance 0 worlds and the fallback
        // round time instead of 83.
        if (world) {
            EXPECT_EQ(WorldUtils::getWorldCount(), 7);
            EXPECT_EQ(WorldUtils::getPrimaryRoundTime(), kRoundTime);
        } else {
            EXPECT_EQ(WorldUtils::getWorldCount(), 0);
            EXPECT_EQ(WorldUtils::getPrimaryRoundTime(), WorldUtils::kFallbackRoundTime);
        }
        // The six types come from one file, so they are expected to be present or absent together.
        for (int type = 0; type < 6; ++type)
            EXPECT_EQ(PowerUpManager::getInstance()->hasPowerUpDataForType(static_cast<PowerupType>(type)),
                      powerUps)
                << "power-up " << type;
        if (powerUps) {
            PowerUpData meteor =
                PowerUpManager::getInstance()->getPowerUpDataForType(static_cast<PowerupType>(0));
            EXPECT_EQ(meteor.getPowerUpName(), "Meteor Strike");
            EXPECT_EQ(meteor.getPowerUpCoinPrices(), 150);
        }
        // The shipped section grants 500 coins, while 0 is what clearCatalogues sets.
        EXPECT_EQ(FacebookHelper::getInstance()->getFBLoginCoinReward(), gameUtils ? 500 : 0);
    }

    engine::testing::TestApp app_;
    Asker* asker_ = nullptr;
    std::string dir_;
    std::unique_ptr<DesktopHost> host_;
};

TEST_F(DesktopBrokenTuningTest, TheWholeSetReadsAndLintsClean) {
    copyShippedSet();
    // The catcher must exist before the delivery to see what is logged during it.
    LogCatcher log;
    deliver();
    EXPECT_EQ(asker_->successes, 1);
    EXPECT_EQ(asker_->failures, 0);
    expectSlotsRead(true, true, true);
    EXPECT_TRUE(log.errors.empty()) << testing::PrintToString(log.errors);

    ASSERT_TRUE(fs::exists(lintProgram())) << "build the duvovo-lint target";
    ProgramRun lint = runProgram({lintProgram(), dir_});
    EXPECT_EQ(lint.exitCode, 0) << lint.output;
    EXPECT_NE(lint.output.find("duvovo-lint: 0 problems"), std::string::npos) << lint.output;
}

// The cases share one fixture, so every pass of the loop rebuilds the starting state itself:
// cleared catalogues, zeroed counters and a full set of files, of which exactly one is then
// overwritten.
TEST_F(DesktopBrokenTuningTest, ABrokenFileCostsOnlyItsSlotWhichTheLogAndTheLintName) {
    ASSERT_TRUE(fs::exists(lintProgram())) << "build the duvovo-lint target";
    struct Case {
        int slot;
        const char* text;
    };
    // Each slot in turn, broken in a different way.
    const Case cases[] = {
        {0, "{\"InApp\": {\"packs\": [1, 2,"},
        {1, "Enemy: not json at all"},
        {2, "{ \"BossRewards\": [ broken"},
        {3, "{\"Weapon\": [\"an unterminated string]}"},
        {4, "{\"World\": {\"primaryRoundTime\": 90 \"worlds\": []}}"},
        {5, "\xEF\xBB\xBF{\"PowerUps\": [{\"name\": \"Meteor Strike\" \"coinPrice\": 1}]}"},
        {6, "{\"GameUtils\": {\"facebookLoginCoinReward\": 500"},
    };
    for (const Case& c : cases) {
        const std::string member = GameDataParser::getSectionName(c.slot);
        SCOPED_TRACE(member);
        clearCatalogues();
        asker_->successes = asker_->failures = 0;
        copyShippedSet();
        desktoptest::writeFile(path(c.slot), c.text);

        LogCatcher log;
        deliver();
        EXPECT_EQ(asker_->successes, 1) << "the loading goes on";
        EXPECT_EQ(asker_->failures, 0);
        // For slot 4 this expects no worlds but intact power-ups and coins. For slots 0 to 3 all
        // three sections must have been read.
        expectSlotsRead(c.slot != 4, c.slot != 5, c.slot != 6);

        // The game's log names the slot and says it was skipped, and names no other slot.
        const std::string where = "slot " + std::to_string(c.slot) + " (" + member + ")";
        EXPECT_TRUE(log.anyErrorContains(where, "not JSON", "skipped")) << testing::PrintToString(log.errors);
        // One line in total, together with the match above, shows that no other slot was reported.
        int tuningLines = 0;
        for (const std::string& line : log.errors)
            if (line.find("tuning data:") != std::string::npos) ++tuningLines;
        EXPECT_EQ(tuningLines, 1) << testing::PrintToString(log.errors);
        // jsoncpp's formatted errors run over several lines, so the parser's message has to be
        // flattened before it is logged.
        for (const std::string& line : log.errors) EXPECT_EQ(line.find('\n'), std::string::npos) << line;

        host_.reset();
        ProgramRun lint = runProgram({lintProgram(), dir_});
        EXPECT_EQ(lint.exitCode, 1) << lint.output;
        EXPECT_NE(lint.output.find(path(c.slot) + ": " + where + ": not JSON"), std::string::npos)
            << lint.output;
        // The newline is part of the check: without it, "1 problem" would also match the start of
        // "1 problems".
        EXPECT_NE(lint.output.find("duvovo-lint: 1 problem\n"), std::string::npos) << lint.output;
        for (int other = 0; other < DesktopParseManager::kTuningSlots; ++other) {
            if (other == c.slot) continue;
            EXPECT_EQ(lint.output.find(DesktopParseManager::tuningFileName(other)), std::string::npos)
                << lint.output;
        }
    }
}

// Three deliveries run in turn: the setting off, the setting on, and the setting on with a section
// that cannot be parsed.
TEST_F(DesktopBrokenTuningTest, TheForcedUpdateSettingTellsTheGameToUpdateAndKeepsTheRestOfTheSection) {
    copyShippedSet();
    deliver(false);
    EXPECT_FALSE(GameUtils::getInstance()->getForceUpdateStatus()) << "the shipped set asks no update";
    host_.reset();

    clearCatalogues();
    deliver(true);
    EXPECT_EQ(asker_->failures, 0);
    EXPECT_TRUE(GameUtils::getInstance()->getForceUpdateStatus());
    // The 500 coins sit in the same section as the update flag, so reading them here shows the
    // flag was added to the section and did not replace it.
    expectSlotsRead(true, true, true);

    // A GameUtils text that does not parse goes out as it is: the game skips it and asks no update.
    host_.reset();
    // The previous delivery left the update status true, and the check below needs it false again
    // to mean anything.
    clearCatalogues();
    desktoptest::writeFile(path(DesktopParseManager::kGameUtilsSlot), "{\"GameUtils\": ");
    LogCatcher log;
    deliver(true);
    EXPECT_FALSE(GameUtils::getInstance()->getForceUpdateStatus());
    EXPECT_TRUE(log.anyErrorContains("GameUtils tuning text does not parse"))
        << testing::PrintToString(log.errors);
}

// Positions count from 0. The sack at [1] has no price, the second pouch at [2] repeats the id of
// [0], and the crate at [0] of the other store gives coins for coins.
TEST_F(DesktopBrokenTuningTest, TheLintNamesEachPackProblemByItsPath) {
    ASSERT_TRUE(fs::exists(lintProgram())) << "build the duvovo-lint target";
    copyShippedSet();
    desktoptest::writeFile(path(0), R"({"InApp": {
        "iap_store": [
            {"ProductIdentifier": "duvovo.coins.pouch", "PackName": "Pouch", "Description": "",
             "PackPrice": 0.99, "rewardJSON": {"coins": 1000}},
            {"ProductIdentifier": "duvovo.coins.sack", "PackName": "Sack", "Description": "",
             "rewardJSON": {"coins": 6000}},
            {"ProductIdentifier": "duvovo.coins.pouch", "PackName": "Pouch again", "Description": "",
             "PackPrice": 1.99, "rewardJSON": {"coins": 2000}}],
        "coin_store": [
            {"PackName": "Crate", "Description": "", "PackPrice": 400,
             "rewardJSON": {"copper": 10, "coins": 500}}]}})");
    ProgramRun lint = runProgram({lintProgram(), dir_});
    EXPECT_EQ(lint.exitCode, 1) << lint.output;
    for (const char* line : {"InApp.iap_store[1].PackPrice: missing",
                             "InApp.iap_store[2].ProductIdentifier: \"duvovo.coins.pouch\" is "
                             "already the id of InApp.iap_store[0]",
                             "InApp.coin_store[0].rewardJSON.coins: not a reward of a coin pack"})
        EXPECT_NE(lint.output.find(path(0) + ": " + line), std::string::npos) << line << "\n" << lint.output;
    // Exactly three, so the empty descriptions and the crate's copper reward do not count as
    // problems.
    EXPECT_NE(lint.output.find("duvovo-lint: 3 problems"), std::string::npos) << lint.output;
}

}  // namespace
