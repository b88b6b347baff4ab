/*
 * Plays rounds of GameplayScene inside a TestApp, with taps sent to screen positions, and checks
 * the clock, board, music, HUD and layout that result. The base fixture resets the shared
 * singletons and loads small world and power-up catalogues before a test; two derived fixtures
 * change only the frame size. A typical test marks the tutorials as shown, calls startRound, then
 * untilGo, and only then reads the countdown or taps for points. Time moves in two ways:
 * advanceWallClock shifts the clock without drawing a frame, while stepFrames and stepSeconds run
 * frames. A jump of the clock is therefore followed by at least one frame before the scene is
 * expected to have reacted.
 */
#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "Menus/PauseScreen.h"
#include "Menus/PowerupPurchase.h"
#include "Objectives/TutorialID.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/CellIndexList.h"
#include "PrimaryRound/ComboBar.h"
#include "PrimaryRound/GameTile.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/MateriaCountDisplay.h"
#include "PrimaryRound/PowerUpManager.h"
#include "PrimaryRound/RoundComplete.h"
#include "PrimaryRound/Scoreboard.h"
#include "RoundTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Image.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/Texture2D.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "support/CaseName.h"
#include "support/LogCapture.h"
#include "support/ScreenLook.h"

namespace {

using engine::testing::RecordingAudio;
using engine::testing::TestApp;
using engine::testing::TestAppOptions;
using test_support::overlap;
using test_support::screenBox;

// Must stay equal to primaryRoundTime in kWorldSection, because the tests compare the countdown of
// a round built from that JSON with this number.
constexpr int kRoundSeconds = 30;
// Level 1 to 2 takes 100 experience, 2 to 3 takes 1000.
constexpr const char* kWorldSection = R"({
    "worldUnlock": [1, 3, 5, 8, 10, 12, 15],
    "worldUnlockCoins": [0, 500, 1000, 2000, 4000, 8000, 16000],
    "worldUnlockBossKills": [3, 3, 3, 3, 3, 3, 3],
    "bossRepeatXPIncPercent": [10, 10, 10, 10, 10, 10, 10],
    "primaryRoundTime": 30,
    "levelUpRewards": [50, 75],
    "worldDailyBonusBaseVal": [10, 20, 30, 40, 50, 60, 70],
    "worldDailyBonusMultipliers": [1, 1.5, 2, 2.5, 3],
    "worldDailyBonusMateriaCount": [1, 1, 1, 1, 1, 1, 1],
    "levelXpsDiff": [0, 100, 1000, 10000]
})";

// Every power-up open from level 2, at 100 coins.
constexpr const char* kPowerUpsSection = R"([
    {"name": "Meteor Strike", "description": "", "coinPrice": 100, "unlockLevel": 2, "value": 0},
    {"name": "Timer", "description": "", "coinPrice": 100, "unlockLevel": 2, "value": 0},
    {"name": "Neat Freak", "description": "", "coinPrice": 100, "unlockLevel": 2, "value": 0},
    {"name": "Paint Ball", "description": "", "coinPrice": 100, "unlockLevel": 2, "value": 0},
    {"name": "Picky Eater", "description": "", "coinPrice": 100, "unlockLevel": 2, "value": 0},
    {"name": "Gold Rush", "description": "", "coinPrice": 100, "unlockLevel": 2, "value": 0}
])";

// Colours 1 to 4 in 2 × 2 blocks: no two neighbours alike and no red, so a red row is the only clump.
void paintBackground(Board* board) {
    // The colour follows from the parity of column and row. Even rows alternate 1, 2 and odd rows
    // 3, 4: column 0 of row 0 gives 1 + 0 + 0 = 1, and column 1 of row 1 gives 1 + 1 + 2 = 4.
    // Stepping sideways changes the result by 1 and stepping up or down by 2, so direct neighbours
    // differ.
    for (int i = 0; i < Board::kCellCount; ++i) {
        // Cells outside the board's shape are left as they are; only open ones receive a tile.
        if (board->getShapeMask(i) != Board::kOpenCell) continue;
        const int column = i % 8, row = i / 8;
        board->SetTileAtIndex(i, GemOfColour(1 + column % 2 + 2 * (row % 2)));
    }
}

// Three open cells in a row, leftmost first, searched from `fromRow` upwards.
std::vector<int> openTriple(const Board* board, int fromRow) {
    // Rows are tried from fromRow towards higher numbers, so the first triple found is the one in
    // the lowest row at or above it. A caller that needs the bottom row passes 0.
    for (int row = fromRow; row < Board::kRows; ++row) {
        // The bound on column + 2 keeps the three cells in one row. Without it, first + 2 could
        // run over into the start of the next row and name cells that are not side by side.
        for (int column = 0; column + 2 < Board::kColumns; ++column) {
            const int first = row * Board::kColumns + column;
            if (board->getShapeMask(first) == Board::kOpenCell &&
                board->getShapeMask(first + 1) == Board::kOpenCell &&
                board->getShapeMask(first + 2) == Board::kOpenCell)
                return {first, first + 1, first + 2};
        }
    }
    // An empty result means no row from fromRow up has three open cells together; callers check
    // for it before they use cells[0].
    return {};
}

// Where a cell's tile is on the window, whatever the board's zoom.
engine::Vec2 screenPointOf(const Board* board, int cell) {
    // The rest position is in the board's own coordinates. Converting it through the node applies
    // the board's position and scale, so the same helper serves the 1.0 and the 1.2 zoom.
    return board->convertToWorldSpace(board->GetRestPositionOfTile(cell));
}

// Compares red, green and blue separately and ignores alpha. The limit is inclusive: with a
// tolerance of 40, channel values 100 and 140 are near and 100 and 141 are not. One channel out of
// range is enough to make the colours differ.
bool nearColour(engine::Color4B a, engine::Color4B b, int tolerance) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

// Takes the middle of the node's content box in its own space and converts that, so the point is
// right whatever the node's anchor point, scale or parent. The taps on buttons go through here.
engine::Vec2 centreOf(const engine::Node* node) {
    const engine::Size& size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// Shared fixture for the round tests. It owns the running application and the fake backend, puts
// the global player, HUD and catalogue state into a known condition, and offers the steps that
// tests combine into a round.
class GameplaySceneTest : public ::testing::Test {
protected:
    // The options are passed straight to the application so that a derived fixture can choose
    // another frame. They have to arrive here, since the application is built before the
    // constructor body runs.
    explicit GameplaySceneTest(TestAppOptions options = {}) : app(options), cloud(app) {
        // The completion layer asks the backend: a player not linked with Facebook, a save unanswered.
        cloud.host().addMethod("hasLoggedIntoFacebook", "()Z");
        // Registers the method without giving it any effect, so a save made at the end of a round
        // goes out and no reply comes back.
        cloud.host().addMethod("saveUserGameObject", "()V");
    }

    // The HUD, the world data, the power-up data and the player are static state that outlives a
    // test. Old data is cleared before the new is loaded, so values left by an earlier test cannot
    // leak into this one.
    void SetUp() override {
        HUD::destroyInstanceForTests();
        WorldUtils::clearCatalogueForTests();
        Json::Value world;
        // A fatal assertion: if the JSON did not parse, set-up ends here and the test body is not
        // run against an empty catalogue.
        ASSERT_TRUE(Json::Reader().parse(kWorldSection, world));
        WorldUtils::initWorldDataFromGameData(world);
        PowerUpManager::clearCatalogueForTests();
        Json::Value powerUps;
        ASSERT_TRUE(Json::Reader().parse(kPowerUpsSection, powerUps));
        PowerUpManager::initPowerUpDataFromGameData(powerUps);
        round_test::resetPlayer();
        // Runs after resetPlayer, which would otherwise be free to overwrite these values. Full
        // lives and a zero regeneration time give each test the same starting stock of lives.
        UserData* user = UserData::getInstance();
        user->setLivesCount(UserData::kMaxRegenLives);
        user->setRegenInitTime(0);
        // A sink that drops what it receives, so analytics events raised during a round have no
        // effect on the test.
        AnalyticsManager::getInstance()->setEventSink(
            [](eventType, const std::string&, const std::string&, const std::string&, int) {});
    }
    void TearDown() override {
        // The message calls front() on the list, which needs at least one entry. That holds
        // because the streamed part is evaluated only when the expectation fails, which is when
        // the list is not empty.
        EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
        // Takes the sink from SetUp away again, since the manager is a singleton that lives on
        // after this test.
        AnalyticsManager::getInstance()->setEventSink({});
        HUD::destroyInstanceForTests();
        WorldUtils::clearCatalogueForTests();
        PowerUpManager::clearCatalogueForTests();
    }

    // What the main menu does: a new round scene, shown, then built for the world. A player who has
    // played before meets the power-up screen first; unless told otherwise, the test leaves it at once
    // having bought nothing.
    GameplayScene* startRound(int level, long seed = 7, bool leaveShop = true) {
        // Seeding comes before the scene is created and built, so whatever draws from the drand48
        // family during the build gets the same sequence on each run with the same seed.
        srand48(seed);
        GameplayScene* scene = GameplayScene::create();
        // The scene is handed to the application first and built second. The tests rely on that
        // order for everything that InitSceneComponents attaches or starts.
        app.runScene(scene);
        scene->InitSceneComponents(level);
        if (leaveShop) {
            if (PowerupPurchase* shop = shopOf(scene)) {
                // One frame passes before the tap, so the shop is on the running scene and laid
                // out when the touch looks for its skip button. A round without a shop skips this
                // block and no frame is stepped.
                app.stepFrames(1);
                app.tap(centreOf(shop->getSkipButton()));
            }
        }
        return scene;
    }
    // Searches only the scene's direct children and returns the first PowerupPurchase. A null
    // result means that no shop is open, which startRound and the tests use as the sign that it
    // has closed.
    static PowerupPurchase* shopOf(GameplayScene* scene) {
        for (engine::Node* child : scene->getChildren())
            if (auto* shop = dynamic_cast<PowerupPurchase*>(child)) return shop;
        return nullptr;
    }
    // A player who has played before, so no tutorial interrupts the round or its power-up screen.
    static void seasonedPlayer() {
        // Call this before startRound: whether the shop opens is settled while the round is built,
        // and the board's tutorials would otherwise interrupt at the first "Go" and hold the
        // clock.
        round_test::markBoardTutorialsShown();
        TutorialManager::getInstance()->setTutorialAsShown(kTutorialPowerUps);
    }
    // Drop-in and "Go" over.
    void untilGo() { app.stepSeconds(3.0); }

    // A red row of three on an otherwise moveless board, touched; returns the points it made.
    int scoringTap(GameplayScene* scene, int fromRow = 3) {
        // The board is written directly but the touch takes the normal route through the screen. A
        // result of 0 therefore also tells that the touch was refused or caught by something above
        // the board, which the pause test makes use of.
        Board* board = scene->getBoard();
        paintBackground(board);
        const std::vector<int> cells = openTriple(board, fromRow);
        if (cells.empty()) {
            // Records a failure without leaving the test; the 0 returned afterwards then fails the
            // caller's own check for points as well.
            ADD_FAILURE() << "no three open cells in a row";
            return 0;
        }
        // The red row goes on after the background, which would otherwise paint over it. Tapping
        // its leftmost cell is enough to take the three.
        for (int c : cells) board->SetTileAtIndex(c, TileType::Gem1);
        // Points are measured as a difference, so turns made earlier in the same round do not
        // count towards this one.
        const int before = scene->getScoreboard()->getScore();
        app.tap(screenPointOf(board, cells[0]));
        return scene->getScoreboard()->getScore() - before;
    }

    // Taps where the HUD's button is drawn instead of calling the scene's handler, so a panel
    // lying over the button can catch the touch.
    void tapPauseButton() { app.tap(centreOf(HUD::getInstance()->getPauseButton())); }

    // Reads the countdown itself, not its label, so the value is current even when the wall clock
    // has moved and no frame has been drawn since.
    int secondsLeft(const GameplayScene* scene) const { return scene->getCountdown()->getTimeRemaining(); }

    // Counts starts of one tune in the recorded calls; the comparison adds 1 for a match and 0
    // otherwise. currentMusic() alone could not tell a tune that started once from one restarted
    // on each frame.
    static size_t musicStartsOf(const RecordingAudio& audio, const std::string& name) {
        size_t n = 0;
        for (const auto& call : audio.callsOf(RecordingAudio::Kind::PlayMusic)) n += call.name == name;
        return n;
    }

    // Must stay declared above cloud. Members are built in order of declaration and cloud's
    // constructor takes app; destruction runs the other way round, so cloud goes first.
    TestApp app;
    duvovo_test::UserDataFakeGameObject cloud;
};

// ---- a whole round --------------------------------------------------------------------------------

TEST_F(GameplaySceneTest, AWholeRoundRunsFromDropInToTheCompletionLayer) {
    // Without this the first "Go" would bring up a tutorial that stops the clock, and the timing
    // checks below would fail.
    seasonedPlayer();
    GameplayScene* scene = startRound(1);
    app.stepFrames(1);
    Board* board = scene->getBoard();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(scene->getCountdown(), nullptr);
    ASSERT_NE(scene->getScoreboard(), nullptr);
    ASSERT_NE(scene->getTray(), nullptr);
    ASSERT_NE(scene->getComboBar(), nullptr);
    EXPECT_EQ(scene->getLevel(), 1);
    EXPECT_EQ(board->getParent(), scene);
    EXPECT_EQ(HUD::getInstance()->getParent(), scene);
    EXPECT_EQ(HUD::getInstance()->getHUDType(), kHUDTypePrimaryRound);
    EXPECT_EQ(scene->getBagSprite()->getParent(), scene);

    // Dropping in: the clock holds the full round and the board takes no touches.
    EXPECT_TRUE(scene->getCountdown()->isTimerPaused());
    // Read before and after a 5 second jump of the clock: a countdown that was already running
    // would show 25 the second time.
    EXPECT_EQ(secondsLeft(scene), kRoundSeconds);
    EXPECT_FALSE(board->isInputEnabled());
    app.advanceWallClock(5);
    app.stepFrames(1);
    EXPECT_EQ(secondsLeft(scene), kRoundSeconds);
    ASSERT_NE(board->getGoSprite(), nullptr);

    // "Go": the clock runs.
    untilGo();
    const std::vector<std::string> played = app.audio().effectsPlayed();
    EXPECT_NE(std::find(played.begin(), played.end(), "res/SFX/goAnim.wav"), played.end());
    EXPECT_TRUE(board->isInputEnabled());
    EXPECT_FALSE(scene->getCountdown()->isTimerPaused());
    // The value is taken from the clock instead of being assumed to be 30, because untilGo steps a
    // fixed 3 seconds and part of that may lie after the moment the countdown started.
    const int atGo = secondsLeft(scene);
    app.stepSeconds(2.0);
    EXPECT_EQ(secondsLeft(scene), atGo - 2);

    // A few turns; the combo bar follows the board.
    int total = 0;
    // Three turns, 20 frames apart, must count as one streak of 3. The gap lets each turn settle
    // while staying short enough that the streak is not lost.
    for (int turn = 0; turn < 3; ++turn) {
        const int points = scoringTap(scene);
        EXPECT_GT(points, 0) << "turn " << turn;
        total += points;
        app.stepFrames(20);
    }
    EXPECT_EQ(scene->getScoreboard()->getScore(), total);
    EXPECT_EQ(board->getComboStreak(), 3);
    // The bar's target is compared, not its drawn length, because the target is what the board's
    // percentage sets. The small tolerance allows for float rounding.
    EXPECT_NEAR(scene->getComboBar()->getTargetPercentage(), board->GetComboBarPercentage(), 0.05f);
    EXPECT_GT(scene->getComboBar()->getTargetPercentage(), 20.f);

    // Run the clock down.
    app.advanceWallClock(secondsLeft(scene) - 1);
    // The jump leaves exactly one second, and this frame lets the scene see it. The round must
    // still be in play here, which catches an end triggered at 1 instead of 0.
    app.stepFrames(1);
    ASSERT_EQ(scene->getBoard(), board) << "the round ended a second early";
    EXPECT_EQ(scene->getRoundComplete(), nullptr);
    // Empties the recording so that the stop calls examined below can come only from the end of
    // the round.
    app.audio().clear();
    app.stepSeconds(1.1);

    // The scene gives up its board pointer when the round ends, and the tests use that null as the
    // sign of a finished round. The local pointer is still used on the next line to check that the
    // old board takes no input.
    EXPECT_EQ(scene->getBoard(), nullptr);
    EXPECT_FALSE(board->isInputEnabled());
    EXPECT_EQ(secondsLeft(scene), 0);
    // Every sound stops: the effects first, then the music.
    const auto& calls = app.audio().calls();
    // The list's size stands for "not found". The loop replaces it only while it still has that
    // value, so each variable ends with the index of the first call of its kind, and the two can
    // be compared for order.
    size_t stopEffects = calls.size(), stopMusic = calls.size();
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].kind == RecordingAudio::Kind::StopAllEffects && stopEffects == calls.size())
            stopEffects = i;
        if (calls[i].kind == RecordingAudio::Kind::StopMusic && stopMusic == calls.size()) stopMusic = i;
    }
    // Both must have been found before the order means anything: with the music never stopped,
    // stopMusic would still be the list's size and the comparison below would pass.
    ASSERT_LT(stopEffects, calls.size());
    ASSERT_LT(stopMusic, calls.size());
    EXPECT_LT(stopEffects, stopMusic);
    EXPECT_EQ(app.audio().currentMusic(), "");

    RoundComplete* done = scene->getRoundComplete();
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(done->getParent(), scene);
    // The layer must carry the sum of the three turns, which ties the score shown at the end to
    // the points the taps returned.
    EXPECT_EQ(done->getRoundScore(), total);
    EXPECT_EQ(done->getRoundSetting(), 1);

    // The ended board takes no more turns, and the round ends once only.
    const int finalScore = scene->getScoreboard()->getScore();
    // A touch on the old board and another second of frames: neither may change the score or
    // replace the completion layer with a second one.
    app.tap(screenPointOf(board, 30));
    app.stepSeconds(1.0);
    EXPECT_EQ(scene->getScoreboard()->getScore(), finalScore);
    EXPECT_EQ(scene->getRoundComplete(), done);
}

// ---- worlds ---------------------------------------------------------------------------------------

TEST_F(GameplaySceneTest, EachWorldPlaysItsTuneAndTintsTheSky) {
    // One row per world: the level passed to startRound, the tune expected to loop and the colour
    // expected on the background sprite.
    struct World {
        int level;
        const char* music;
        engine::Color3B tint;
    };
    const World worlds[] = {
        {1, "res/SFX/level1.mp3", {15, 112, 153}}, {2, "res/SFX/level2.mp3", {22, 74, 90}},
        {3, "res/SFX/level3.mp3", {76, 41, 132}},  {4, "res/SFX/level4.mp3", {111, 69, 63}},
        {5, "res/SFX/level5.mp3", {46, 48, 61}},   {6, "res/SFX/level6.mp3", {23, 35, 26}},
        {7, "res/SFX/level7.mp3", {41, 58, 99}},
    };
    seasonedPlayer();
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // Each pass starts a new round over the one before it in the same application, so the loop
    // also checks that music, HUD and sprites change over between rounds.
    for (const World& w : worlds) {
        SCOPED_TRACE(w.level);
        GameplayScene* scene = startRound(w.level);
        // The frames let the application switch to the new scene; the assertion after them makes
        // sure the checks are not reading the previous world.
        app.stepFrames(2);
        ASSERT_EQ(app.runningScene(), scene);
        EXPECT_EQ(app.audio().currentMusic(), w.music);
        EXPECT_TRUE(app.audio().isMusicLooping());
        // The tune resolves to a real file of the pack.
        const auto starts = app.audio().callsOf(RecordingAudio::Kind::PlayMusic);
        // Guards back() on the next line, which needs a list that is not empty. The last start is
        // the one that belongs to this world, since the recording still holds those of earlier
        // passes.
        ASSERT_FALSE(starts.empty());
        EXPECT_FALSE(starts.back().path.empty());

        ASSERT_NE(scene->getBackground(), nullptr);
        EXPECT_EQ(scene->getBackground()->getColor(), w.tint);
        EXPECT_FLOAT_EQ(scene->getBackground()->getScale(), 100.f);
        EXPECT_EQ(scene->getBoard()->getLevel(), w.level);

        const std::string frameName = "ScreenTex" + std::to_string(w.level) + "/screenBG.png";
        const std::string cloudName = "ScreenTex" + std::to_string(w.level) + "/cloudScreen.png";
        ASSERT_NE(scene->getScreenFrame(), nullptr);
        ASSERT_NE(scene->getClouds(), nullptr);
        // The sprite is compared with the cached frame of the expected name, so a sprite that
        // shows another world's art fails even if its size and position match.
        EXPECT_TRUE(scene->getScreenFrame()->isFrameDisplayed(cache->getSpriteFrameByName(frameName)));
        EXPECT_TRUE(scene->getClouds()->isFrameDisplayed(cache->getSpriteFrameByName(cloudName)));

        // The HUD followed the new scene.
        EXPECT_EQ(HUD::getInstance()->getParent(), scene);
    }
}

// Two guards of InitSceneComponents: level 9 lies outside the seven worlds and falls back to 1,
// and a second call on a built scene leaves everything as it was.
TEST_F(GameplaySceneTest, AWorldThatDoesNotExistIsPlayedAsWorldOneAndASecondBuildIsRefused) {
    seasonedPlayer();
    // Has to exist before the round is started, because the message about the missing world is
    // logged during the build.
    test_support::LogCapture log;
    GameplayScene* scene = startRound(9);
    app.stepFrames(1);
    EXPECT_TRUE(log.contains("world 9 does not exist")) << log.all();
    EXPECT_EQ(scene->getLevel(), 1);
    EXPECT_EQ(scene->getBoard()->getLevel(), 1);
    EXPECT_EQ(app.audio().currentMusic(), "res/SFX/level1.mp3");
    EXPECT_EQ(scene->getBackground()->getColor(), engine::Color3B(15, 112, 153));

    Board* board = scene->getBoard();
    // The number of children shows whether the refused build attached anything. Comparing the
    // board pointer alone would miss extra nodes added beside it.
    const size_t children = scene->getChildrenCount();
    scene->InitSceneComponents(4);
    EXPECT_TRUE(log.contains("built already")) << log.all();
    EXPECT_EQ(scene->getBoard(), board);
    EXPECT_EQ(scene->getChildrenCount(), children);
    EXPECT_EQ(app.audio().currentMusic(), "res/SFX/level1.mp3");
}

TEST_F(GameplaySceneTest, TheScreenIsLaidOutForALargeFrame) {
    seasonedPlayer();
    GameplayScene* scene = startRound(2);
    app.stepFrames(1);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    EXPECT_FALSE(scene->isSmallScreen());
    EXPECT_FLOAT_EQ(scene->getBoard()->getScale(), 1.f);
    EXPECT_FLOAT_EQ(scene->getScreenFrame()->getScale(), 1.f);
    EXPECT_EQ(scene->getScreenFrame()->getPosition(), engine::Vec2(visible.width / 2, visible.height / 2));
    // Half the frame's unscaled height above the middle of the screen. At scale 1 this is also the
    // drawn top edge, where the clouds have to sit.
    const float frameTop = visible.height / 2 + scene->getScreenFrame()->getContentSize().height / 2;
    EXPECT_EQ(scene->getClouds()->getPosition(), engine::Vec2(visible.width / 2, frameTop));
    EXPECT_EQ(scene->getTray()->getPosition(),
              engine::Vec2(visible.width / 2, scene->getTray()->getContentSize().height / 2));
    EXPECT_EQ(scene->getScoreboard()->getPosition(),
              engine::Vec2(visible.width / 2 + 100, visible.height * 0.88f));
    EXPECT_EQ(scene->getCountdown()->getPosition(),
              engine::Vec2(visible.width / 2 - 230, visible.height * 0.88f));
    EXPECT_EQ(scene->getComboBar()->getPosition(), engine::Vec2(50, visible.height * 0.82f));
    // The HUD is placed by its lower left corner, so its height is taken off the screen's to bring
    // its top edge level with the screen's.
    EXPECT_EQ(HUD::getInstance()->getPosition(),
              engine::Vec2(0, visible.height - static_cast<float>(HUD::getInstance()->getHUDHeight())));
    EXPECT_EQ(scene->getBagSprite()->getPosition(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(scene->getBagSprite()->getScale(), 0.8f);

    // Draw order: sky, board, frame, clouds, HUD, score, clock, combo bar, tray, bag.
    const std::vector<engine::Node*> order = {
        scene->getBackground(), scene->getBoard(),      scene->getScreenFrame(), scene->getClouds(),
        HUD::getInstance(),     scene->getScoreboard(), scene->getCountdown(),   scene->getComboBar(),
        scene->getTray(),       scene->getBagSprite()};
    const auto& children = scene->getChildren();
    // Checks that each piece has a higher index among the scene's children than the piece before
    // it. Other nodes may lie between them. The first piece has nothing before it and is not
    // compared, so this starting value is never tested.
    size_t last = 0;
    for (size_t k = 0; k < order.size(); ++k) {
        auto it = std::find(children.begin(), children.end(), order[k]);
        ASSERT_NE(it, children.end()) << "piece " << k << " is not on the scene";
        const size_t at = static_cast<size_t>(it - children.begin());
        if (k > 0) {
            EXPECT_GT(at, last) << "piece " << k << " drawn too early";
        }
        last = at;
    }
}

// ---- the time warning -----------------------------------------------------------------------------

TEST_F(GameplaySceneTest, TheLastTenSecondsPlayTheWarningUntilABonusSilencesTheRound) {
    seasonedPlayer();
    // Exactly one timer, so that the count of 0 further down shows the tap spent it.
    UserData::getInstance()->setNumTimerPowerUps(1);
    GameplayScene* scene = startRound(3);
    untilGo();
    EXPECT_EQ(app.audio().currentMusic(), "res/SFX/level3.mp3");

    app.advanceWallClock(secondsLeft(scene) - 11);
    // The clock now reads 11, one second above the limit, and the world's tune must still be
    // playing. The next second brings it to 10, which already counts as warning time, so the limit
    // is inclusive.
    app.stepFrames(1);
    ASSERT_EQ(secondsLeft(scene), 11);
    EXPECT_FALSE(scene->isTimeWarningOn());
    EXPECT_EQ(app.audio().currentMusic(), "res/SFX/level3.mp3");

    app.advanceWallClock(1);
    app.stepFrames(1);
    ASSERT_EQ(secondsLeft(scene), 10);
    EXPECT_TRUE(scene->isTimeWarningOn());
    EXPECT_EQ(app.audio().currentMusic(), "SFX/timeRunOut.ogg");
    EXPECT_TRUE(app.audio().isMusicLooping());
    // About 120 further frames inside the warning. A scene that started the tune on each frame at
    // or below 10 would be caught by the count that follows.
    app.stepSeconds(2.0);
    EXPECT_EQ(musicStartsOf(app.audio(), "SFX/timeRunOut.ogg"), 1u) << "the warning starts once";

    // The tray's timer: ten more seconds lift the clock out of the warning.
    app.tap(centreOf(scene->getTray()->getTimerButton()));
    app.stepFrames(1);
    EXPECT_EQ(UserData::getInstance()->getNumTimerPowerUps(), 0);
    // About 8 seconds are left after the two that just passed, so the bonus gives about 18, clear
    // of the limit. The exact number is not asserted.
    ASSERT_GT(secondsLeft(scene), 10);
    EXPECT_FALSE(scene->isTimeWarningOn());
    EXPECT_EQ(app.audio().currentMusic(), "");
    EXPECT_FALSE(app.audio().isMusicPaused());

    // Silent to the end: neither the world's tune nor the warning comes back.
    app.audio().clear();
    // Back down to 5, well inside the last ten seconds, with the recording freshly cleared. Any
    // restart of the warning or the tune would now show up as a PlayMusic call.
    app.advanceWallClock(secondsLeft(scene) - 5);
    app.stepSeconds(1.0);
    ASSERT_LE(secondsLeft(scene), 5);
    ASSERT_NE(scene->getBoard(), nullptr);
    EXPECT_EQ(app.audio().count(RecordingAudio::Kind::PlayMusic), 0u);
    EXPECT_EQ(app.audio().currentMusic(), "");
    // Longer than the 5 seconds that can be left, so the round is certain to end within this step
    // and its ending is covered by the silence check too.
    app.stepSeconds(6.0);
    EXPECT_EQ(scene->getBoard(), nullptr);
    EXPECT_EQ(app.audio().count(RecordingAudio::Kind::PlayMusic), 0u);
}

// ---- pause ----------------------------------------------------------------------------------------

TEST_F(GameplaySceneTest, ThePauseButtonOpensThePanelThatHoldsTheRoundUntilItHasSlidOut) {
    seasonedPlayer();
    GameplayScene* scene = startRound(1);
    untilGo();
    Board* board = scene->getBoard();
    // Read before the tap, to be compared after the pause and again once play has gone on for two
    // seconds.
    const int before = secondsLeft(scene);

    tapPauseButton();
    PauseScreen* panel = scene->getPauseScreen();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getParent(), scene);
    EXPECT_TRUE(scene->areElementsPaused());
    EXPECT_TRUE(scene->getCountdown()->isTimerPaused());
    EXPECT_TRUE(board->isPaused());
    app.advanceWallClock(8);
    app.stepSeconds(1.0);
    EXPECT_EQ(secondsLeft(scene), before) << "a held round loses no time";
    // The helper still paints a red row on the held board, so there is a clump to take; 0 points
    // means the touch did not get through. The later call paints the board afresh.
    EXPECT_EQ(scoringTap(scene), 0) << "the panel keeps every touch from the board";
    // The HUD's button under the panel opens no second one.
    tapPauseButton();
    EXPECT_EQ(scene->getPauseScreen(), panel);

    app.tap(centreOf(panel->getButton("playButton")));
    // Checked halfway through the slide and again 0.3 seconds later. The first check fails if the
    // round is released on the tap itself, the second if the panel is not gone after 0.6 seconds.
    app.stepSeconds(0.3);
    EXPECT_TRUE(scene->areElementsPaused()) << "the round waits while the panel slides out";
    app.stepSeconds(0.3);
    EXPECT_EQ(scene->getPauseScreen(), nullptr);
    EXPECT_FALSE(scene->areElementsPaused());
    EXPECT_FALSE(scene->getCountdown()->isTimerPaused());
    EXPECT_FALSE(board->isPaused());
    app.stepSeconds(2.0);
    // Only the two seconds after the panel left are missing. The 8 second jump, the second spent
    // under the panel and the slide cost nothing.
    EXPECT_EQ(secondsLeft(scene), before - 2);
    EXPECT_GT(scoringTap(scene), 0);

    // Once time is up the button opens nothing.
    app.advanceWallClock(secondsLeft(scene));
    app.stepSeconds(0.5);
    ASSERT_EQ(scene->getBoard(), nullptr);
    // Calls the handler directly, so the check is about the handler refusing to open a panel
    // without a board, not about whether a touch can still reach the button.
    scene->OnPauseButtonClicked();
    EXPECT_EQ(scene->getPauseScreen(), nullptr);
}

// Here pause() and resume() on the scene play the part of the application leaving and returning.
// The clock, the board and the scene itself must stop and start together.
TEST_F(GameplaySceneTest, TheApplicationInTheBackgroundHoldsTheRoundAndItsReturnRestartsIt) {
    seasonedPlayer();
    GameplayScene* scene = startRound(1);
    untilGo();
    Board* board = scene->getBoard();
    const int before = secondsLeft(scene);

    scene->pause();
    EXPECT_TRUE(scene->isPaused());
    EXPECT_TRUE(scene->getCountdown()->isTimerPaused());
    EXPECT_TRUE(board->isPaused());
    // Two minutes is four times the length of a round. If the clock were not held, the frames that
    // follow would end the round and clear the board pointer.
    app.advanceWallClock(120);
    app.stepFrames(30);
    EXPECT_EQ(secondsLeft(scene), before);
    EXPECT_NE(scene->getBoard(), nullptr) << "time in the background does not end the round";

    scene->resume();
    EXPECT_FALSE(scene->isPaused());
    EXPECT_FALSE(scene->getCountdown()->isTimerPaused());
    EXPECT_FALSE(board->isPaused());
    app.stepSeconds(1.0);
    EXPECT_EQ(secondsLeft(scene), before - 1);
    EXPECT_GT(scoringTap(scene), 0);

    // Back from the background with the pause panel up, the round runs under it; play closes it.
    tapPauseButton();
    ASSERT_NE(scene->getPauseScreen(), nullptr);
    ASSERT_TRUE(scene->areElementsPaused());
    // resume() restarts the clock although the panel is still open, so closing the panel
    // afterwards has to cope with a round that is already running.
    scene->pause();
    scene->resume();
    EXPECT_FALSE(scene->getCountdown()->isTimerPaused());
    EXPECT_NE(scene->getPauseScreen(), nullptr);
    app.tap(centreOf(scene->getPauseScreen()->getButton("playButton")));
    // Long enough for the slide of the panel, as in the pause button's test, so the pointer must
    // be null by now.
    app.stepSeconds(0.6);
    EXPECT_EQ(scene->getPauseScreen(), nullptr);
    EXPECT_FALSE(scene->getCountdown()->isTimerPaused());
}

TEST_F(GameplaySceneTest,
       TheFirstRoundOfALifeHasNoPowerUpsAndItsReturnFromTheBackgroundRunsUnderTheTutorial) {
    // Nothing seen yet: the first "Go" brings the smash tutorial, which holds the clock.
    GameplayScene* scene = startRound(1);
    // The player is deliberately not marked as seasoned, so no shop opens and the power-up mask
    // stays 0 from the first frame to the last check.
    app.stepFrames(1);
    Board* board = scene->getBoard();
    EXPECT_EQ(board->getActivePowerups(), 0);
    untilGo();
    ASSERT_TRUE(board->isTutorialShowing());
    EXPECT_TRUE(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialSmashClump));
    EXPECT_TRUE(scene->getCountdown()->isTimerPaused());
    // The remaining time is stored while the tutorial holds the clock. Two seconds of frames after
    // the return must bring it to exactly two less, so neither the tutorial nor the 60 seconds
    // away may count.
    const int held = secondsLeft(scene);

    scene->pause();
    // Twice the length of a round, passed while the scene is paused, so time that leaked through
    // would end the round.
    app.advanceWallClock(60);
    app.stepFrames(2);
    scene->resume();
    // Back from the background the round runs, tutorial or not.
    EXPECT_TRUE(board->isTutorialShowing());
    EXPECT_FALSE(scene->getCountdown()->isTimerPaused());
    EXPECT_FALSE(board->isPaused());
    app.stepSeconds(2.0);
    EXPECT_EQ(secondsLeft(scene), held - 2);
    EXPECT_EQ(board->getActivePowerups(), 0);
}

// ---- the power-up screen --------------------------------------------------------------------------

TEST_F(GameplaySceneTest, AReturningPlayersRoundWaitsUnderThePowerUpScreenAndGetsWhatWasBought) {
    seasonedPlayer();
    UserData* user = UserData::getInstance();
    // Level 10 is above the unlock level of 2 in the test catalogue, and 5000 coins cover two
    // purchases at 100, so neither a lock nor the price can block the taps below.
    user->setCurrentLevel(10);
    user->setCoinCount(5'000);
    // The last argument keeps the shop open. The seed has to be written out to reach it and is the
    // same as the default.
    GameplayScene* scene = startRound(1, 7, false);
    PowerupPurchase* shop = shopOf(scene);
    ASSERT_NE(shop, nullptr);
    app.stepFrames(1);
    Board* board = scene->getBoard();
    // Held from the first frame: no drop-in, no "Go", no clock, however long the player chooses.
    EXPECT_TRUE(scene->areElementsPaused());
    EXPECT_TRUE(board->isPaused());
    // The jump is longer than the 30 second round and the frames after it last twice as long as
    // untilGo, so both a running clock and a running drop-in would be noticed.
    app.advanceWallClock(40);
    app.stepSeconds(6.0);
    EXPECT_FALSE(board->isGoOver());
    EXPECT_FALSE(board->isInputEnabled());
    EXPECT_EQ(secondsLeft(scene), kRoundSeconds);
    EXPECT_EQ(board->getActivePowerups(), 0);
    // A trip to the background and back changes nothing while the player chooses.
    scene->pause();
    // A resume that released everything would start the board under the open shop. Here the hold
    // of the shop has to outlast it, unlike that of the pause panel, under which the round runs
    // on.
    scene->resume();
    EXPECT_TRUE(board->isPaused());
    app.stepSeconds(6.0);
    EXPECT_FALSE(board->isGoOver());
    EXPECT_EQ(secondsLeft(scene), kRoundSeconds);

    // Neat freak and gold rush, then off to the round.
    ASSERT_TRUE(shop->getRightButton());
    app.tap(centreOf(shop->getRightButton()));
    // Taps go by screen position, so the buy buttons can be hit only once the page turn has come
    // to rest.
    app.stepSeconds(0.4);
    app.tap(centreOf(shop->getBuyButton(kPowerupNeatFreak)));
    app.tap(centreOf(shop->getBuyButton(kPowerupGoldRush)));
    // Two separate bits make up the mask: 9 is 8 + 1. The same value must reach the board once the
    // shop closes, where it is read back as the active power-ups.
    ASSERT_EQ(shop->getBoughtMask(), 9);
    // The skip button is also the way out after buying; what was bought is kept.
    app.tap(centreOf(shop->getSkipButton()));
    app.stepFrames(1);
    EXPECT_EQ(shopOf(scene), nullptr);
    // The purchases are handed over only when the shop closes: the board still read 0 while the
    // player was choosing.
    EXPECT_EQ(board->getActivePowerups(), 9);
    EXPECT_FALSE(scene->areElementsPaused());
    EXPECT_FALSE(board->isPaused());
    // The drop-in and the "Go" run now; the clock waits for the end of the "Go".
    EXPECT_TRUE(scene->getCountdown()->isTimerPaused());
    // One second into the drop-in the clock must still be full, which separates letting the board
    // go from starting the countdown.
    app.stepSeconds(1.0);
    EXPECT_EQ(secondsLeft(scene), kRoundSeconds);
    untilGo();
    EXPECT_TRUE(board->isGoOver());
    EXPECT_TRUE(board->isInputEnabled());
    EXPECT_FALSE(scene->getCountdown()->isTimerPaused());
}

// Runs the same story twice, once for each way of holding a round. Both ways of letting go must
// put the clock back as it was, which during the drop-in means stopped.
TEST_F(GameplaySceneTest, APauseDuringTheDropInLeavesTheClockFullUntilGo) {
    for (bool panel : {false, true}) {
        SCOPED_TRACE(panel ? "the pause panel" : "the application in the background");
        seasonedPlayer();
        GameplayScene* scene = startRound(1);
        // Ten frames bring the drop-in under way without finishing it, and the assertion after
        // them confirms that the "Go" is still to come.
        app.stepFrames(10);
        Board* board = scene->getBoard();
        ASSERT_FALSE(board->isGoOver());

        // Held while the tiles fall, and let go again.
        if (panel) {
            tapPauseButton();
            ASSERT_NE(scene->getPauseScreen(), nullptr);
            app.advanceWallClock(30);
            app.stepFrames(5);
            // Leaves through the panel's other button, so between the pause tests both closeButton
            // and playButton are covered.
            app.tap(centreOf(scene->getPauseScreen()->getButton("closeButton")));
            app.stepSeconds(0.6);
            ASSERT_EQ(scene->getPauseScreen(), nullptr);
        } else {
            scene->pause();
            app.advanceWallClock(30);
            app.stepFrames(5);
            scene->resume();
        }
        EXPECT_TRUE(scene->getCountdown()->isTimerPaused()) << "the clock must wait for the \"Go\"";
        EXPECT_FALSE(board->isPaused());
        // Half a second of play after the release. A countdown restarted by it would soon fall
        // below 30, here or in the loop below.
        app.stepSeconds(0.5);
        EXPECT_EQ(secondsLeft(scene), kRoundSeconds);

        // Steps frame by frame to stop on the very frame the "Go" ends, where the clock can be
        // compared with exactly 30. The limit of 600 frames, ten seconds, keeps a board that never
        // gets there from hanging the test.
        for (int frame = 0; frame < 600 && !board->isGoOver(); ++frame) app.stepFrames(1);
        ASSERT_TRUE(board->isGoOver());
        EXPECT_EQ(secondsLeft(scene), kRoundSeconds) << "the round starts with its full length at \"Go\"";
        EXPECT_FALSE(scene->getCountdown()->isTimerPaused());
        app.stepSeconds(2.0);
        EXPECT_EQ(secondsLeft(scene), kRoundSeconds - 2);
    }
}

// ---- a level gained -------------------------------------------------------------------------------

TEST_F(GameplaySceneTest, ALevelGainedDuringTheRoundRaisesTheHUDFlag) {
    seasonedPlayer();
    UserData* user = UserData::getInstance();
    user->setCurrentLevel(1);
    // Level 2 takes 100 experience. The first turn brings the 85 to 95, still short, and a second
    // turn of at least that worth passes 100, so the flag is checked on both sides of the limit.
    user->setXPOnCurrLevel(85);
    GameplayScene* scene = startRound(1);
    untilGo();
    HUD* hud = HUD::getInstance();
    EXPECT_FALSE(hud->getShowLevelUpOnRoundComplete());

    ASSERT_GT(scoringTap(scene), 0);
    // Gives the HUD a frame to take over the player's new experience before its flag is read.
    app.stepFrames(1);
    EXPECT_EQ(user->getCurrentLevel(), 1);
    EXPECT_FALSE(hud->getShowLevelUpOnRoundComplete()) << "95 of 100 is no level yet";

    ASSERT_GT(scoringTap(scene), 0);
    app.stepFrames(1);
    EXPECT_EQ(user->getCurrentLevel(), 2);
    EXPECT_EQ(hud->getShownLevel(), 2);
    EXPECT_TRUE(hud->getShowLevelUpOnRoundComplete());
}

// ---- the small screen -----------------------------------------------------------------------------

class GameplaySceneSmallScreenTest : public GameplaySceneTest {
protected:
    // Static because it is called while the base class is still being constructed, when no member
    // of this object may be used yet.
    static TestAppOptions smallFrame() {
        TestAppOptions options;
        options.frame = engine::Size(640.f, 1136.f);
        return options;
    }
    GameplaySceneSmallScreenTest() : GameplaySceneTest(smallFrame()) {}
};

// Covers both directions of the zoom: positions of cells going out to the screen and touches
// coming back in to cells.
TEST_F(GameplaySceneSmallScreenTest, The640WideFrameZoomsTheBoardLiftsTheTrayAndMapsTouchesThroughTheZoom) {
    seasonedPlayer();
    GameplayScene* scene = startRound(1);
    app.stepFrames(1);
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    // The frame size is what makes the screen count as small. The positions below are worked out
    // from the visible size, which is a separate value.
    ASSERT_FLOAT_EQ(engine::Director::getInstance()->getFrameSize().width, 640.f);
    EXPECT_TRUE(scene->isSmallScreen());
    Board* board = scene->getBoard();
    EXPECT_FLOAT_EQ(board->getScale(), 1.2f);
    EXPECT_FLOAT_EQ(scene->getScreenFrame()->getScale(), 1.2f);
    EXPECT_EQ(scene->getTray()->getPosition(),
              engine::Vec2(visible.width / 2, scene->getTray()->getContentSize().height / 2 + 30));
    // Uses the frame's height without its 1.2 scale; the further 120 that the clouds are raised by
    // is added on top in the check.
    const float frameTop = visible.height / 2 + scene->getScreenFrame()->getContentSize().height / 2;
    EXPECT_EQ(scene->getClouds()->getPosition(), engine::Vec2(visible.width / 2, frameTop + 120));

    // Every open cell is found where the zoomed board draws it.
    for (int cell = 0; cell < Board::kCellCount; ++cell) {
        if (board->getShapeMask(cell) != Board::kOpenCell) continue;
        // A round trip: the cell gives a point and the point must give the same cell back. The
        // point is cut to whole numbers on the way, and the middle of a tile leaves room for that.
        const engine::Vec2 p = screenPointOf(board, cell);
        EXPECT_EQ(board->GetIndexOfTileAtPosition(static_cast<int>(p.x), static_cast<int>(p.y)), cell)
            << "cell " << cell;
    }
    // A touch on the zoomed board's bottom row makes its turn there.
    untilGo();
    paintBackground(board);
    // The search starts at row 0, because the effect of the zoom grows with the distance from its
    // centre, so low rows show a mapping error that central ones could hide.
    const std::vector<int> cells = openTriple(board, 0);
    ASSERT_FALSE(cells.empty());
    for (int c : cells) board->SetTileAtIndex(c, TileType::Gem1);
    // Where the same cell would be without the zoom is another cell.
    const engine::Vec2 unzoomed = board->GetRestPositionOfTile(cells[0]);
    // Proves that the tap below can tell the difference. If the unscaled point hit the same cell,
    // the turn would succeed even with the zoom left out of the touch mapping.
    EXPECT_NE(board->GetIndexOfTileAtPosition(static_cast<int>(unzoomed.x), static_cast<int>(unzoomed.y)),
              cells[0]);
    app.tap(screenPointOf(board, cells[0]));
    EXPECT_GT(scene->getScoreboard()->getScore(), 0);
    for (int c : cells) EXPECT_NE(board->getTileType(c), TileType::Gem1) << "cell " << c << " was not taken";
}

// ---- the layout on both frames --------------------------------------------------------------------

struct FrameCase {
    // Used in both the test's name and the screenshot's file name, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    float width;
};

// GoogleTest finds this function through the type's namespace and prints the case by its name.
// Otherwise it would fall back on dumping the bytes of the struct.
void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

// Runs the layout test once per frame width. The parameter only decides the application's options;
// everything else comes from the base fixture.
class GameplaySceneLayoutTest : public GameplaySceneTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    static TestAppOptions frameOf(const FrameCase& c) {
        TestAppOptions options;
        options.frame = engine::Size(c.width, 1136.f);
        return options;
    }
    // GetParam() is static and is set before the fixture is created, so it can already be used to
    // build the base class.
    GameplaySceneLayoutTest() : GameplaySceneTest(frameOf(GetParam())) {}
};

// Compares boxes on the window for overlap and then reads pixels of the art itself, because a box
// in the right place does not show that an icon is drawn there.
TEST_P(GameplaySceneLayoutTest, NothingOnTheRoundScreenCoversAnythingElse) {
    seasonedPlayer();
    GameplayScene* scene = startRound(1);
    untilGo();
    const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
    MateriaCountDisplay* tray = scene->getTray();
    Board* board = scene->getBoard();
    // Asserted first, as its box is measured with the others below.
    ASSERT_NE(board->getDefaultPowerUpIcon(), nullptr);

    engine::Rect tiles;
    for (int cell = 0; cell < Board::kCellCount; ++cell) {
        if (const GameTile* tile = board->getTile(cell)) {
            tiles = cell == 0 ? screenBox(tile) : tiles.unionWithRect(screenBox(tile));
        }
    }
    const int hudHeight = HUD::getInstance()->getHUDHeight();
    struct Piece {
        const char* name;
        engine::Rect box;
    };
    // The HUD's box spans the full width at its reported height, and the tray's is its content
    // rectangle carried to the window. The stock holders are children of the tray and still have
    // to lie clear of that rectangle.
    const std::vector<Piece> pieces = {
        {"HUD", engine::Rect(0, visible.height - static_cast<float>(hudHeight), visible.width,
                             static_cast<float>(hudHeight))},
        {"score", screenBox(scene->getScoreboard())},
        {"countdown", screenBox(scene->getCountdown())},
        {"combo bar", screenBox(scene->getComboBar())},
        {"power-up icon", screenBox(board->getDefaultPowerUpIcon())},
        {"board", tiles},
        {"meteor button", screenBox(tray->getMeteorButton())},
        {"timer button", screenBox(tray->getTimerButton())},
        {"bomb stock", screenBox(tray->getChildByName(MateriaCountDisplay::kBombHolderName))},
        {"timer stock", screenBox(tray->getChildByName(MateriaCountDisplay::kTimerHolderName))},
        {"tray", tray->getNodeToWorldTransform().applyToRect(
                     engine::Rect(engine::Vec2::ZERO, tray->getContentSize()))},
    };
    // Starting j at i + 1 compares each pair once and no piece with itself: 11 pieces give 55
    // pairs.
    for (size_t i = 0; i < pieces.size(); ++i) {
        // An empty box would overlap nothing and pass the checks below without having been drawn,
        // so the width is tested first.
        EXPECT_GT(pieces[i].box.size.width, 0.f) << pieces[i].name;
        // Half a unit of slack on each side lets a piece that touches the edge pass in spite of
        // float rounding.
        const engine::Rect& b = pieces[i].box;
        EXPECT_TRUE(b.getMinX() >= -0.5f && b.getMaxX() <= visible.width + 0.5f && b.getMinY() >= -0.5f &&
                    b.getMaxY() <= visible.height + 0.5f)
            << pieces[i].name << " leaves the screen";
        for (size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(overlap(pieces[i].box, pieces[j].box))
                << pieces[i].name << " and " << pieces[j].name;
    }

    // The colour of a sprite's own art at (x, y) of its content, y up.
    auto artPixel = [](const engine::Sprite* sprite, float x, float yUp) {
        // Reads the picture in the texture, not the screen, so labels or sprites drawn on top do
        // not affect the colour. Missing pixels or a rotated frame record a failure and give back
        // transparent, as the sums below fit only an unrotated frame.
        const engine::SpriteFrame* art = sprite->getSpriteFrame();
        const engine::Image* pixels = art ? art->getTexture()->pixels() : nullptr;
        EXPECT_TRUE(pixels && !art->isRotated()) << sprite->getName();
        if (!pixels || art->isRotated()) return engine::Color4B::TRANSPARENT;
        // Image rows count downwards while y here counts upwards, hence the subtraction. For a
        // frame whose top is at row 100 and whose height is 50, a y of 10 reads row 100 + 50 - 10
        // = 140.
        const engine::Rect& inAtlas = art->getRect();
        return pixels->pixelAt(static_cast<int>(inAtlas.getMinX() + x),
                               static_cast<int>(inAtlas.getMinY() + inAtlas.size.height - yUp));
    };

    // The countdown's figure stands beside a clock drawn on its box, clear of it.
    GameTimer* countdown = scene->getCountdown();
    const engine::Size timerBox = countdown->getContentSize();
    // Sampled near the right edge at half height for the plain fill; the next sample is taken at
    // the left, where the clock should be. If the two were alike, no clock would be drawn there.
    const engine::Color4B boxFill = artPixel(countdown, timerBox.width - 16.f, timerBox.height * 0.5f);
    const engine::Color4B clockFace = artPixel(countdown, timerBox.width * 0.16f, timerBox.height * 0.36f);
    EXPECT_FALSE(nearColour(clockFace, boxFill, 40)) << "no clock on the countdown's box";
    const engine::Node* figure = countdown->getChildByName("timeLabel");
    ASSERT_NE(figure, nullptr);
    // A child's bounding box is in its parent's coordinates, so it can be compared with the
    // timer's own width directly. The figure has to fit between 36 percent of that width and the
    // right edge.
    EXPECT_GT(figure->getBoundingBox().getMinX(), timerBox.width * 0.36f) << "the figure covers the clock";
    EXPECT_LT(figure->getBoundingBox().getMaxX(), timerBox.width) << "the figure leaves its box";

    // Each Materia counter sits on the tray under an icon of its own metal: four colours, none of them
    // the tray's.
    auto trayPixel = [&](float x, float yUp) { return artPixel(tray, x, yUp); };
    // A spot between the counters that gives the tray's bare colour, against which the icons are
    // compared.
    const engine::Color4B plain =
        trayPixel(tray->getContentSize().width * 0.5f - 96.f, tray->getContentSize().height * 0.68f);
    std::vector<engine::Color4B> icons;
    for (TileType metal : {TileType::CopperMateria, TileType::SilverMateria, TileType::GoldMateria,
                           TileType::PlatinumMateria}) {
        engine::Label* counter = tray->getCounterLabel(metal);
        ASSERT_NE(counter, nullptr);
        // The label's position is in the tray's coordinates, the same space the sampling uses, so
        // its x leads straight to the icon above it.
        const engine::Vec2 at = counter->getPosition();
        EXPECT_GT(at.x, 0.f);
        EXPECT_LT(at.x, tray->getContentSize().width);
        // The icon above the number, sampled over its own lettering.
        const engine::Color4B icon = trayPixel(at.x, tray->getContentSize().height * 0.82f);
        // The limit of 40 against the tray asks for a clear contrast. Between two icons it is only
        // 12, as metals can be close in tone and still be different pictures.
        EXPECT_FALSE(nearColour(icon, plain, 40)) << "no icon over counter " << TileTypeValue(metal);
        for (const engine::Color4B& other : icons)
            EXPECT_FALSE(nearColour(icon, other, 12)) << "two counters share an icon";
        // Added after the comparison, so an icon is checked against the earlier ones and not
        // against itself.
        icons.push_back(icon);
    }
    // Kept in DUVOVO_SCREENSHOT_DIR when it names a folder, so both frames can be looked at.
    test_support::expectScreenshot(app, std::string("gameplay_layout_") + GetParam().name + ".png");
}

// Generates one test for each frame width and names it after the case, so a failure says which
// frame it happened on.
INSTANTIATE_TEST_SUITE_P(GameplayScene, GameplaySceneLayoutTest,
                         ::testing::Values(FrameCase{"Tall768x1136", 768.f},
                                           FrameCase{"Small640x1136", 640.f}),
                         test_support::NamedBy<&FrameCase::name>());

// ---- what it looks like ---------------------------------------------------------------------------

TEST_F(GameplaySceneTest, ARoundInPlayDrawsAsAGameScreen) {
    // The tutorials are out of the way, so the picture shows the round itself.
    seasonedPlayer();
    UserData* user = UserData::getInstance();
    user->setCoinCount(1'250);
    user->setNumTimerPowerUps(2);
    // Another seed than the default, fixed so that the drawn board can be repeated from run to
    // run.
    GameplayScene* scene = startRound(1, 11);
    untilGo();
    // A turn on the board as it was drawn, caught while the refill falls.
    Board* board = scene->getBoard();
    // Finds a move on the board as drawn instead of painting one. -1 means none found yet, and the
    // loop stops at the first cell whose group is large enough.
    int clump = -1;
    for (int cell = 0; cell < Board::kCellCount && clump < 0; ++cell) {
        // A new list for each cell, so tiles marked from one starting point are not counted again
        // for the next.
        CellIndexList list;
        board->MarkTilesToRemoveWithTouchAtIndex(cell, list.data());
        if (list.size() >= Board::kMinimumClump) clump = cell;
    }
    ASSERT_GE(clump, 0) << "the drawn board always has a move";
    app.tap(screenPointOf(board, clump));
    ASSERT_GT(scene->getScoreboard()->getScore(), 0);
    // Few enough frames that tiles are still on the move when the picture is taken.
    app.stepFrames(8);
    // A lower bound on what was drawn: a scene with its board missing would fall short of it.
    ASSERT_GT(engine::Director::getInstance()->getDrawList().size(), 80u);

    // Kept when DUVOVO_SCREENSHOT_DIR names a folder, so the picture can be looked at.
    const char* keep = std::getenv("DUVOVO_SCREENSHOT_DIR");
    // getenv returns null for a variable that is not set, so that is tested before the first
    // character is read. Unset and empty both lead to the application's own writable folder.
    const std::string dir = keep && *keep ? std::string(keep) + "/" : app.writableDir();
    const std::string shot = dir + "gameplay_round.png";
    ASSERT_TRUE(app.screenshot(shot)) << shot;
    // A blank picture compresses to very little, so the size is a rough sign that something was
    // drawn. What it looks like is left to whoever opens the file.
    EXPECT_GT(std::filesystem::file_size(shot), 5000u);
}

}  // namespace
