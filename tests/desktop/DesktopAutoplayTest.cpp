// The headless autoplay end to end: the delegate's launch, the splash, the loading screen, the main
// menu with its welcome, rounds played by the bot through touches on the real round scene, the
// completion panel, play-again and home, with the record kept by the real desktop host.

#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "Player/UserData.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/CellIndexList.h"
#include "PrimaryRound/GameTile.h"
#include "PrimaryRound/HUD.h"
#include "Quest/QuestTestSupport.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "Shell/AppDelegate.h"
#include "desktop/DesktopAutoplay.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopParseManager.h"
#include "desktop/DesktopTestSupport.h"
#include "desktop/DesktopValue.h"
#include "desktop/RawQuery.h"
#include "desktop/autoplay/RoundDriver.h"
#include "desktop/autoplay/Tour.h"
#include "engine/scene/Scene.h"
#include "engine/testing/TestApp.h"

namespace {

namespace fs = std::filesystem;

// Rounds of a few seconds keep the suite quick; the bot plays them like any other.
constexpr int kShortRoundSeconds = 12;

struct RunResult {
    bool played = false;
    std::string failure;
    std::vector<std::string> lines;
    std::vector<int> scores;
    std::vector<std::string> shots;
    int boardTouches = 0;
    int meteorStrikes = 0;
    int tutorialsDismissed = 0;
    int extraTimeTaps = 0;
    int powerUpsBought = 0;
    int levelUpsCollected = 0;
    int pauses = 0;
    int lives = -1;
    long grandTotal = -1;
    std::vector<std::string> missing;
};

// A folder of its own per test, removed with it.
class Folder {
public:
    Folder() {
        std::string pattern = (fs::temp_directory_path() / "duvovo-autoplay-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern + "/";
    }
    ~Folder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The shipped tuning data with shorter rounds.
std::string shortRoundTuning(const std::string& folder) {
    return desktoptest::shippedTuningWith(folder, "4_World.json", [](Json::Value& root) {
        if (!root["World"].isMember("primaryRoundTime")) return false;
        root["World"]["primaryRoundTime"] = kShortRoundSeconds;
        return true;
    });
}

struct RunSetup {
    std::string store;
    std::string tuning;
    std::string shots;
    bool seeded = true;
    long seed = 7;
    int rounds = 2;
    bool tour = false;
    // What a new player's game object starts with, besides the defaults.
    std::map<std::string, DesktopValue> newPlayer = {};
};

// One run of the program: a fresh process's worth of engine, the host over `store`, the bot.
RunResult autoplay(const RunSetup& setup) {
    RunResult result;
    engine::testing::TestApp app;
    // The strip is a process's own: a new run starts without the level the last one showed; so are
    // the catalogues the tuning data fills, the weapons and their forged state among them.
    HUD::destroyInstanceForTests();
    quest_test::clearQuestCatalogues();
    // A fresh process's pack catalogue too: a second delivery would list every crate twice.
    IAPHelper::getInstance()->clearForTests(false);
    ParseAdapterJni::registerNativeCallbacks();
    ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    DesktopOptions options;
    options.setTuningDir(setup.tuning);
    options.setStorePath(setup.store);
    if (setup.tour) autoplay::prepareTourOptions(options, setup.store);
    DesktopHost host(options);
    host.install();
    if (setup.tour) autoplay::seedTourPlayer(host.parseManager(), app.clock().read().seconds);
    if (!setup.newPlayer.empty()) host.parseManager().setNewObjectFields(setup.newPlayer);

    AppDelegate delegate;
    if (!delegate.applicationDidFinishLaunching()) {
        ADD_FAILURE() << "the delegate did not launch";
        return result;
    }
    DesktopAutoplay::Settings settings;
    settings.seeded = setup.seeded;
    settings.seed = setup.seed;
    settings.rounds = setup.rounds;
    settings.shotsDir = setup.shots;
    settings.tour = setup.tour;
    // A few game minutes is far more than two short rounds need.
    settings.maxFrames = 60 * 60 * 4;
    DesktopAutoplay bot(settings, host, [&](const std::string& path) { return app.screenshot(path); });
    bot.begin();
    result.played = bot.play([&] {
        app.stepFrames(1);
        return true;
    });
    result.failure = bot.getFailure();
    result.lines = bot.getLines();
    result.scores = bot.getRoundScores();
    result.shots = bot.getShots();
    result.boardTouches = bot.getCount("board touches");
    result.meteorStrikes = bot.getCount("meteor strikes");
    result.tutorialsDismissed = bot.getCount("tutorials dismissed");
    result.extraTimeTaps = bot.getCount("extra time taps");
    result.powerUpsBought = bot.getCount("power-ups bought");
    result.levelUpsCollected = bot.getCount("level-ups collected");
    result.pauses = bot.getCount("pauses");
    int32_t lives = -1;
    int64_t total = -1;
    const auto& fields = host.parseManager().gameObjectFields();
    if (auto it = fields.find("LivesCount"); it != fields.end()) it->second.toInt(lives);
    if (auto it = fields.find("grandTotalScore"); it != fields.end()) it->second.toLong(total);
    result.lives = lives;
    result.grandTotal = static_cast<long>(total);
    result.missing = app.missingResources();
    host.uninstall();
    ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    return result;
}

bool isPng(const std::string& path) {
    const std::string bytes = desktoptest::readFile(path);
    return bytes.size() > 8 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class DesktopAutoplayTest : public ::testing::Test {
protected:
    DesktopAutoplayTest() : tuning_(shortRoundTuning(folder_.path())) {}
    std::string path(const std::string& name) const { return folder_.path() + name; }

    Folder folder_;
    std::string tuning_;
};

TEST_F(DesktopAutoplayTest, PlaysTwoRoundsSpendingALifeAndBooksBothScores) {
    RunSetup setup{path("record.sqlite"), tuning_, path("shots"), true, 7, 2};
    RunResult run = autoplay(setup);
    ASSERT_TRUE(run.played) << run.failure;

    ASSERT_EQ(run.scores.size(), 2u);
    // A player who always touches a clump of three or more scores in every round.
    EXPECT_GT(run.scores[0], 0);
    EXPECT_GT(run.scores[1], 0);
    EXPECT_EQ(run.grandTotal, static_cast<long>(run.scores[0]) + run.scores[1]);
    // A new player has a full stock; the island and play-again cost one each.
    EXPECT_EQ(run.lives, UserData::kMaxRegenLives - 2);

    EXPECT_GT(run.boardTouches, 0);
    // A new player has bombs in the tray, and a first round opens with the touch tutorial.
    EXPECT_GT(run.meteorStrikes, 0);
    EXPECT_GT(run.tutorialsDismissed, 0);
    EXPECT_EQ(run.levelUpsCollected, 1);
    EXPECT_EQ(run.pauses, 1);

    // The welcome popup greets a new player on the menu. The bot pauses once, in the first round. On
    // the first panel it looks at the global board, then connects to Facebook for the friends board.
    // The second round is a returning player's: the power-up screen comes first. The two rounds take
    // the new player to level 2, whose screen comes before the second panel. After the last round the
    // panel goes home.
    const std::vector<std::string> names = {"01-splash.png",           "02-loading.png",
                                            "03-popup-welcome.png",    "04-menu.png",
                                            "05-round-1.png",          "06-pause.png",
                                            "07-complete-1.png",       "08-complete-global.png",
                                            "09-complete-friends.png", "10-powerup-purchase.png",
                                            "11-round-2.png",          "12-levelup.png",
                                            "13-complete-2.png",       "14-menu.png"};
    std::vector<std::string> shot;
    for (const std::string& full : run.shots) shot.push_back(full.substr(full.rfind('/') + 1));
    ASSERT_EQ(shot, names);
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(run.shots[i], path("shots/") + names[i]);
        EXPECT_TRUE(isPng(run.shots[i])) << run.shots[i];
        EXPECT_TRUE(hasLine(run.lines, "autoplay: screenshot " + names[i])) << names[i];
    }

    // The report ends with the record, key by key, the grand total among them.
    const std::string total = std::to_string(run.grandTotal);
    EXPECT_TRUE(hasLine(run.lines, "  grandTotalScore = " + total));
    EXPECT_TRUE(hasLine(run.lines, "  LivesCount = " + std::to_string(run.lives)));
    EXPECT_EQ(run.lines.back(), "autoplay: grand total " + total);
    // The player is on both boards, and linked now.
    EXPECT_TRUE(hasLine(run.lines, "autoplay: global board, 1 row"));
    EXPECT_TRUE(hasLine(run.lines, "autoplay: connecting to Facebook"));
    EXPECT_TRUE(hasLine(run.lines, "autoplay: friends board, 1 row"));
    EXPECT_TRUE(run.missing.empty()) << run.missing.front();
}

TEST_F(DesktopAutoplayTest, ASecondRunContinuesFromTheRecordTheFirstSaved) {
    RunSetup setup{path("record.sqlite"), tuning_, "", true, 7, 2};
    RunResult first = autoplay(setup);
    ASSERT_TRUE(first.played) << first.failure;
    setup.seed = 8;
    RunResult second = autoplay(setup);
    ASSERT_TRUE(second.played) << second.failure;
    ASSERT_EQ(second.scores.size(), 2u);
    EXPECT_EQ(second.grandTotal, first.grandTotal + second.scores[0] + second.scores[1]);
    EXPECT_EQ(second.lives, first.lives - 2);
    // Without a folder nothing is written and nothing is said about screenshots.
    EXPECT_TRUE(second.shots.empty());
}

TEST_F(DesktopAutoplayTest, WithAWeaponInHandTheRunGoesOnFromTheMenuToTheQuestAndBack) {
    RunSetup setup{path("armed.sqlite"), tuning_, path("shots"), true, 7, 1};
    setup.newPlayer = {{"WeaponEquipped", DesktopValue::ofInt(0)},
                       {"weaponsData", DesktopValue::ofString(
                                           R"({"Dagger":{"isWeaponForged":true,"weaponUpgradedLevel":0}})")}};
    RunResult run = autoplay(setup);
    ASSERT_TRUE(run.played) << run.failure;
    // The player's way: a round, its panel, home, the menu, the quest button, the quest, the menu.
    std::vector<std::string> way;
    for (const std::string& full : run.shots) {
        std::string name = full.substr(full.rfind('/') + 4);
        name.resize(name.size() - 4);
        if (name == "round-1" || name == "complete-1" || name == "menu" || name == "quest")
            way.push_back(name);
    }
    EXPECT_EQ(way, (std::vector<std::string>{"menu", "round-1", "complete-1", "menu", "quest", "menu"}));
    EXPECT_TRUE(hasLine(run.lines, "autoplay: back from the quest; the run ends on the main menu"));
    EXPECT_TRUE(run.missing.empty()) << run.missing.front();
}

TEST_F(DesktopAutoplayTest, TheSameSeedRepeatsTheRunLineForLine) {
    RunResult a = autoplay({path("a.sqlite"), tuning_, path("shots-a"), true, 11, 2});
    RunResult b = autoplay({path("b.sqlite"), tuning_, path("shots-b"), true, 11, 2});
    ASSERT_TRUE(a.played) << a.failure;
    ASSERT_TRUE(b.played) << b.failure;
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.scores, b.scores);

    // Another seed deals other boards.
    RunResult c = autoplay({path("c.sqlite"), tuning_, "", true, 12, 2});
    ASSERT_TRUE(c.played) << c.failure;
    EXPECT_NE(a.scores, c.scores);
}

// Changes members of the player's stored record between runs, as another session of the game would.
void changeStoredRecord(const std::string& store, const std::string& tuning,
                        const std::vector<std::pair<std::string, std::string>>& texts,
                        const std::vector<std::pair<std::string, int>>& numbers) {
    engine::testing::TestApp app;
    ParseAdapterJni::registerNativeCallbacks();
    DesktopOptions options;
    options.setStorePath(store);
    options.setTuningDir(tuning);
    DesktopHost host(options);
    host.install();
    auto* asker = new desktoptest::Asker();
    const auto ok = callfunc_selector(desktoptest::Asker::onSuccess);
    const auto bad = callfunc_selector(desktoptest::Asker::onFailure);
    ParseHelper::getInstance()->enableAutomaticAnonymousUser(asker, ok, bad);
    app.stepFrames(1);
    ParseHelper::getInstance()->initUserGameObject(asker, ok, bad);
    app.stepFrames(1);
    for (const auto& [key, value] : numbers)
        ParseHelper::getInstance()->saveIntValueInUserGameObject(key, value);
    for (const auto& [key, value] : texts)
        ParseHelper::getInstance()->saveStringValueInUserGameObject(key, value);
    ParseHelper::getInstance()->saveUserGameObjectEventually();
    app.stepFrames(2);
    EXPECT_EQ(asker->failures, 0);
    EXPECT_TRUE(host.parseManager().unsavedKeys().empty());
    asker->release();
    host.uninstall();
}

// Every run's clock starts where the harness starts it.
std::string runClockStart() {
    return std::to_string(engine::testing::TestAppOptions().startSeconds);
}

TEST_F(DesktopAutoplayTest, WithNoLifeLeftForPlayAgainTheRunStopsAndSaysWhy) {
    const std::string store = path("record.sqlite");
    RunResult first = autoplay({store, tuning_, "", true, 3, 1});
    ASSERT_TRUE(first.played) << first.failure;
    // One life, and the regeneration clock just started, so none comes back during the next run.
    changeStoredRecord(store, tuning_, {{"RegenInitTime", runClockStart()}}, {{"LivesCount", 1}});

    RunResult second = autoplay({store, tuning_, "", true, 3, 2});
    EXPECT_FALSE(second.played);
    EXPECT_NE(second.failure.find("no new round"), std::string::npos) << second.failure;
    // The first round was played and booked; the record is still printed.
    ASSERT_EQ(second.scores.size(), 1u);
    EXPECT_EQ(second.grandTotal, first.grandTotal + second.scores[0]);
    EXPECT_EQ(second.lives, 0);
    EXPECT_TRUE(hasLine(second.lines, "  LivesCount = 0"));
}

TEST_F(DesktopAutoplayTest, WithNoLifeAtAllTheMenuOffersLivesAndTheRunStops) {
    const std::string store = path("record.sqlite");
    RunResult first = autoplay({store, tuning_, "", true, 3, 1});
    ASSERT_TRUE(first.played) << first.failure;
    changeStoredRecord(store, tuning_, {{"RegenInitTime", runClockStart()}}, {{"LivesCount", 0}});

    RunResult second = autoplay({store, tuning_, path("shots"), true, 3, 1});
    EXPECT_FALSE(second.played);
    EXPECT_NE(second.failure.find("no round came after touching the first island"), std::string::npos)
        << second.failure;
    EXPECT_TRUE(second.scores.empty());
    EXPECT_TRUE(
        hasLine(second.lines, "autoplay: the coin shop's offer came; the bot buys nothing and closes it"));
    EXPECT_TRUE(std::any_of(second.shots.begin(), second.shots.end(),
                            [](const std::string& shot) { return shot.ends_with("-coin-sale-lives.png"); }));
    EXPECT_EQ(second.lives, 0);
}

TEST_F(DesktopAutoplayTest, TakesTheTraysExtraTimeOnceARoundWhenThereIsStock) {
    const std::string store = path("record.sqlite");
    RunResult first = autoplay({store, tuning_, "", true, 5, 1});
    ASSERT_TRUE(first.played) << first.failure;
    changeStoredRecord(store, tuning_, {}, {{"NumTimerPowerUps", 3}});

    RunResult second = autoplay({store, tuning_, "", true, 5, 2});
    ASSERT_TRUE(second.played) << second.failure;
    EXPECT_EQ(second.extraTimeTaps, 2);
    // Three in stock, one bought on the power-up screen with the welcome's coins (and the 500 the first
    // run's Facebook connection paid), two taken.
    EXPECT_TRUE(hasLine(second.lines, "autoplay: bought Timer for 100 of 755 coins"))
        << testing::PrintToString(second.lines);
    EXPECT_TRUE(hasLine(second.lines, "  NumTimerPowerUps = 2")) << testing::PrintToString(second.lines);
}

TEST_F(DesktopAutoplayTest, BuysTheCheapestPowerUpItCanAffordOnEveryOtherVisitOfTheShop) {
    const std::string store = path("record.sqlite");
    RunResult first = autoplay({store, tuning_, "", true, 5, 1});
    ASSERT_TRUE(first.played) << first.failure;
    // Level 3 opens the meteor (150), extra time (100) and the neat freak (120); 1,000 coins cover them.
    changeStoredRecord(store, tuning_, {},
                       {{"CoinCount", 1'000}, {"CurrentLevel", 3}, {"NumTimerPowerUps", 0}});

    // Each run here starts with the device's settings empty, so its first round is a first round
    // again; the second and third open with the shop. The first visit buys, the second only plays.
    RunResult second = autoplay({store, tuning_, "", true, 5, 3});
    ASSERT_TRUE(second.played) << second.failure;
    EXPECT_EQ(second.powerUpsBought, 1);
    const auto bought = std::find_if(second.lines.begin(), second.lines.end(), [](const std::string& line) {
        return line.rfind("autoplay: bought Timer for 100 of ", 0) == 0;
    });
    EXPECT_NE(bought, second.lines.end()) << ::testing::PrintToString(second.lines);
    // The extra time bought was taken from the tray in that round.
    EXPECT_EQ(second.extraTimeTaps, 1);
    EXPECT_TRUE(hasLine(second.lines, "  NumTimerPowerUps = 0"));
}

TEST_F(DesktopAutoplayTest, TheLifeSpentOnPlayAgainIsStoredBeforeTheNextRoundEnds) {
    const std::string store = path("record.sqlite");
    int livesAtQuit = -1;
    {
        engine::testing::TestApp app;
        HUD::destroyInstanceForTests();
        ParseAdapterJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        DesktopOptions options;
        options.setTuningDir(tuning_);
        options.setStorePath(store);
        DesktopHost host(options);
        host.install();
        AppDelegate delegate;
        ASSERT_TRUE(delegate.applicationDidFinishLaunching());
        DesktopAutoplay::Settings settings;
        settings.seeded = true;
        settings.seed = 4;
        settings.rounds = 2;
        DesktopAutoplay bot(settings, host, nullptr);
        bot.begin();
        // Play until the second round is on screen, then leave as a player closing the game would.
        for (int frame = 0; frame < 60 * 60 * 4 && bot.getRoundNumber() < 2 && !bot.isFinished(); ++frame) {
            app.stepFrames(1);
            bot.afterFrame();
        }
        ASSERT_EQ(bot.getRoundNumber(), 2) << bot.getFailure();
        livesAtQuit = UserData::getInstance()->getLivesCount();
        host.uninstall();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
    }
    // Read as the next start of the game would find it: the lives spent (the first round's from the menu,
    // the second's on the panel) are gone.
    EXPECT_LT(livesAtQuit, UserData::kMaxRegenLives - 1);
    EXPECT_EQ(desktop_test::rawQuery(store, "SELECT value FROM object_fields WHERE key = 'LivesCount'"),
              std::to_string(livesAtQuit));
}

TEST_F(DesktopAutoplayTest, TheTourSeesEveryScreenInThePlayersOrder) {
    RunSetup setup{path("tour.sqlite"), tuning_, path("shots"), true, 3, autoplay::kTourRounds, true};
    RunResult run = autoplay(setup);
    ASSERT_TRUE(run.played) << run.failure;
    EXPECT_TRUE(hasLine(run.lines, "autoplay: the tour saw every screen"));
    // Each of the tour's screens, in its order, the first time it was photographed.
    std::vector<std::string> seen;
    for (const std::string& full : run.shots) {
        std::string name = full.substr(full.rfind('/') + 4);
        name.resize(name.size() - 4);
        if (std::find(seen.begin(), seen.end(), name) == seen.end()) seen.push_back(name);
    }
    std::vector<std::string> required;
    for (const std::string& name : seen)
        if (std::count(autoplay::tourScreens().begin(), autoplay::tourScreens().end(), name))
            required.push_back(name);
    EXPECT_EQ(required, autoplay::tourScreens());
    // Two lives, two rounds, then the offer: coins bought on the second try (the billing service
    // turns the first down), no lives bought. The quest's two generals each drop one.
    EXPECT_EQ(run.lives, 2);
    EXPECT_EQ(std::count(run.lines.begin(), run.lines.end(), "autoplay: buying the coins offer"), 2);
    EXPECT_TRUE(run.missing.empty()) << run.missing.front();
}

TEST_F(DesktopAutoplayTest, ATourThatMissesAScreenFailsNamingIt) {
    // One round only: a life is left when the tour touches the island for the offer of lives, so the
    // coin shop never comes.
    RunSetup setup{path("tour.sqlite"), tuning_, path("shots"), true, 3, 1, true};
    RunResult run = autoplay(setup);
    EXPECT_FALSE(run.played);
    EXPECT_EQ(run.failure,
              "the tour could not reach: coin-sale-lives, coin-sale-coins, popup-purchase-failed, "
              "popup-purchase-success, store, store-crate");
}

TEST(DesktopAutoplayHintTest, TheBotTouchesTheClumpTheBoardsHintMarks) {
    engine::testing::TestApp app;
    srand48(5);
    engine::Scene* scene = engine::Scene::create();
    Board* board = Board::create();
    ASSERT_NE(board, nullptr);
    scene->addChild(board);
    board->InitBoardWithSizeAndLevel(Board::kRows, Board::kColumns, 1);
    app.runScene(scene);
    // Let the drop-in land, so no tile is moving when the hint starts.
    app.stepSeconds(4);
    for (int i = 0; i < Board::kCellCount; ++i)
        if (GameTile* tile = board->getTile(i)) tile->stopAllActions();

    const int cell = autoplay::hintedCell(*board);
    ASSERT_GE(cell, 0);
    CellIndexList clump;
    board->MarkTilesToRemoveWithTouchAtIndex(cell, clump.data());
    ASSERT_GE(clump.size(), Board::kMinimumClump);

    board->FindAndMarkHint();
    std::vector<bool> inClump(Board::kCellCount, false);
    for (int k = 0; k < clump.size(); ++k) inClump[clump[k]] = true;
    for (int i = 0; i < Board::kCellCount; ++i) {
        GameTile* tile = board->getTile(i);
        if (!tile) continue;
        // Exactly the hinted clump pulses.
        EXPECT_EQ(tile->getNumberOfRunningActions() > 0, inClump[i]) << "cell " << i;
    }
    // No cell below the hinted one starts a clump of three.
    for (int i = 0; i < cell; ++i) {
        CellIndexList other;
        board->MarkTilesToRemoveWithTouchAtIndex(i, other.data());
        EXPECT_LT(other.size(), Board::kMinimumClump) << "cell " << i;
    }
}

TEST(DesktopAutoplayFolderTest, EachRunGetsAFreshNumberedFolder) {
    Folder data;
    const std::string first = DesktopAutoplay::freshShotsDir(data.path());
    const std::string second = DesktopAutoplay::freshShotsDir(data.path());
    EXPECT_EQ(first, data.path() + "autoplay/run-001/");
    EXPECT_EQ(second, data.path() + "autoplay/run-002/");
    EXPECT_TRUE(fs::is_directory(first));
    EXPECT_TRUE(fs::is_directory(second));
    // A data folder that cannot hold one gives none, with a log line instead of a crash.
    desktoptest::LogCatcher log;
    desktoptest::writeFile(data.path() + "blocked", "a file, not a folder");
    EXPECT_EQ(DesktopAutoplay::freshShotsDir(data.path() + "blocked"), "");
    EXPECT_TRUE(log.anyErrorContains("autoplay: cannot make"));
}

}  // namespace
