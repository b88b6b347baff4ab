#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/CellIndexList.h"
#include "PrimaryRound/GameTile.h"
#include "PrimaryRound/TileFeebackHandler.h"
#include "RoundTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"

namespace {

using engine::testing::TestApp;
using round_test::Round;

// Colours 1 to 4 in 2 × 2 blocks: no two neighbours alike, and no red (colour 0) anywhere, so the
// red cells a test lays down are the only clumps.
void paintBackground(Board* board) {
    for (int i = 0; i < 64; ++i) {
        if (board->getShapeMask(i) != Board::kOpenCell) continue;
        const int column = i % 8, row = i / 8;
        board->SetTileAtIndex(i, GemOfColour(1 + column % 2 + 2 * (row % 2)));
    }
}

void layRed(Board* board, const std::vector<int>& cells) {
    for (int c : cells) board->SetTileAtIndex(c, TileType::Gem1);
}

int clumpSize(const Board* board, int cell) {
    CellIndexList list;
    board->MarkTilesToRemoveWithTouchAtIndex(cell, list.data());
    return list.size();
}

class BoardTurnTest : public ::testing::Test {
protected:
    void SetUp() override {
        round_test::resetPlayer();
        scene = engine::Scene::create();
        app.runScene(scene);
        round_test::markBoardTutorialsShown();
        AnalyticsManager::getInstance()->setEventSink([this](eventType kind, const std::string&,
                                                             const std::string&, const std::string&,
                                                             int) { events.push_back(kind); });
    }
    void TearDown() override { AnalyticsManager::getInstance()->setEventSink({}); }

    Round build(int level = 1, long seed = 21) { return round_test::buildRound(app, scene, level, seed); }

    // A finger down and up on a cell within one frame.
    void touchCell(const Board* board, int cell) {
        const engine::Vec2 at = board->GetRestPositionOfTile(cell);
        app.touchDown(at);
        app.touchUp(at);
    }
    // A fresh red clump on the background, at the left end of row `row`.
    void freshClump(Board* board, int size, int row = 4) {
        paintBackground(board);
        std::vector<int> cells;
        for (int k = 0; k < size; ++k) cells.push_back(row * 8 + k);
        layRed(board, cells);
        ASSERT_EQ(clumpSize(board, row * 8), size);
    }
    int scoringTouch(Round& r, int size = 3) {
        freshClump(r.board, size);
        const int before = r.score->getScore();
        touchCell(r.board, 32);
        return r.score->getScore() - before;
    }
    std::vector<std::string> effects() { return app.audio().effectsPlayed(); }

    TestApp app;
    duvovo_test::UserDataFakeGameObject cloud{app};
    engine::Scene* scene = nullptr;
    std::vector<eventType> events;
};

// ---- scoring --------------------------------------------------------------------------------------

TEST_F(BoardTurnTest, TheWorkedScoreTable) {
    struct Row {
        const char* turn;
        int size;    // clump size; 0 for the paint ball
        int streak;  // before the turn
        int frames;  // since the previous scoring turn
        int scored;
    };
    const Row rows[] = {
        {"clump of 3", 3, 0, 120, 30},
        {"clump of 5", 5, 4, 20, 280},
        {"clump of 8", 8, 12, 0, 960},
        {"paint ball", 0, 2, 300, 100},
    };
    Round r = build();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.turn);
        // A scoring turn first, so that the frames since it are counted from zero.
        freshClump(r.board, 3, 6);
        r.board->HandleUserTurn(48);
        ASSERT_EQ(r.board->getFramesSinceTurn(), 0);
        r.board->setComboStreak(0);
        app.stepFrames(row.frames);
        ASSERT_EQ(r.board->getFramesSinceTurn(), row.frames);

        int cell = 32;
        if (row.size > 0) {
            freshClump(r.board, row.size);
        } else {
            paintBackground(r.board);
            r.board->SetTileAtIndex(36, TileType::ChangeColor);
            r.board->setPowerUpTileCount(1);
            cell = 36;
        }
        r.board->setComboStreak(row.streak);
        const int before = r.score->getScore();
        const int turns = r.board->getTurnCount();
        r.board->HandleUserTurn(cell);
        EXPECT_EQ(r.score->getScore() - before, row.scored);
        EXPECT_EQ(r.board->getFramesSinceTurn(), 0);
        EXPECT_EQ(r.board->getTurnCount(), turns + 1);
    }
}

TEST_F(BoardTurnTest, SpeedGoesFromSixOnTheSameFrameToOneAfterFiftyFrames) {
    struct Case {
        int frames;
        int speed;
    };
    // (60 − frames) ÷ 10, truncated, at least 1: the formula, not "six for the first ten frames".
    const Case cases[] = {{0, 6},  {1, 5},  {9, 5},  {10, 5}, {11, 4},
                          {40, 2}, {49, 1}, {50, 1}, {51, 1}, {200, 1}};
    Round r = build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        freshClump(r.board, 3, 6);
        r.board->HandleUserTurn(48);
        app.stepFrames(c.frames);
        freshClump(r.board, 4);
        r.board->setComboStreak(0);
        const int before = r.score->getScore();
        r.board->HandleUserTurn(32);
        EXPECT_EQ(r.score->getScore() - before, 40 * c.speed);
    }
}

TEST_F(BoardTurnTest, ABadTouchCostsTheStreakOnly) {
    Round r = build();
    EXPECT_EQ(scoringTouch(r), 30);  // long after the board was built: speed 1
    EXPECT_EQ(r.board->getComboStreak(), 1);
    app.stepFrames(30);
    const int turns = r.board->getTurnCount();
    const int score = r.score->getScore();

    // Two red gems: a bad touch. The grey overlay shows; nothing is removed, scored or refilled.
    paintBackground(r.board);
    layRed(r.board, {40, 41});
    const std::vector<int> before = round_test::typesOf(r.board);
    touchCell(r.board, 40);
    EXPECT_EQ(r.board->getComboStreak(), 0);
    EXPECT_EQ(r.board->getTurnCount(), turns);
    EXPECT_EQ(r.score->getScore(), score);
    EXPECT_EQ(round_test::typesOf(r.board), before);
    ASSERT_NE(r.board->getRemovalFeedback(), nullptr);
    EXPECT_EQ(r.board->getRemovalFeedback()->getKind(), 1);
    EXPECT_EQ(r.board->getFramesSinceTurn(), 30);  // still counting from the scoring turn

    // So the next clump's speed still counts from the last scoring turn: 40 frames → speed 2.
    app.stepFrames(10);
    freshClump(r.board, 3);
    const int beforeClump = r.score->getScore();
    touchCell(r.board, 32);
    EXPECT_EQ(r.score->getScore() - beforeClump, 30 * 2);
    EXPECT_EQ(r.board->getComboStreak(), 1);

    // A closed cell, a Materia tile and a lone gem are bad touches too.
    Round shaped = round_test::buildRound(app, scene, 7, 4);
    struct Case {
        const char* what;
        int cell;
    };
    paintBackground(shaped.board);
    shaped.board->SetTileAtIndex(9, TileType::SilverMateria);
    const Case cases[] = {{"closed cell", 7}, {"Materia", 9}, {"lone gem", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shaped.board->setComboStreak(3);
        const int s = shaped.score->getScore();
        touchCell(shaped.board, c.cell);
        EXPECT_EQ(shaped.board->getComboStreak(), 0);
        EXPECT_EQ(shaped.score->getScore(), s);
    }
}

TEST_F(BoardTurnTest, AScoringTurnRingsTheComboChimeTwiceAndGivesExperience) {
    Round r = build();
    UserData* record = UserData::getInstance();
    ASSERT_GT(UserData::getXpNeededForNextLevel(1), 100);
    const int xp = record->getXPOnCurrLevel();
    for (int turn = 1; turn <= 9; ++turn) {
        SCOPED_TRACE(turn);
        app.audio().clear();
        ASSERT_GT(scoringTouch(r), 0);
        const std::string chime = "SFX/sel" + std::to_string(std::min(turn, 7)) + ".wav";
        const std::vector<std::string> played = effects();
        EXPECT_EQ(std::count(played.begin(), played.end(), chime), 2);
        EXPECT_EQ(record->getXPOnCurrLevel(), xp + 10 * turn);
        app.stepFrames(20);
    }
    // A bad touch: no chime, no experience.
    app.audio().clear();
    paintBackground(r.board);
    touchCell(r.board, 33);
    for (const std::string& e : effects()) EXPECT_EQ(e.rfind("SFX/sel", 0), std::string::npos) << e;
    EXPECT_EQ(record->getXPOnCurrLevel(), xp + 90);
}

// ---- the combo bar --------------------------------------------------------------------------------

TEST_F(BoardTurnTest, TenScoringTurnsFillTheBarWhichHoldsUntilTheNextTouch) {
    Round r = build();
    for (int turn = 1; turn <= 10; ++turn) {
        ASSERT_GT(scoringTouch(r), 0);
        // Slow turns: the bar drains one point a second between them, but is filled at the tenth.
        if (turn < 10) app.stepFrames(90);
    }
    EXPECT_EQ(r.board->getComboStreak(), 10);
    EXPECT_FLOAT_EQ(r.board->GetComboBarPercentage(), 100.f);
    EXPECT_TRUE(r.board->isDefaultPowerUpOnBoard());
    int sweeps = 0;
    for (int i = 0; i < 64; ++i) sweeps += r.board->getTileType(i) == TileType::DefaultPowerUp ? 1 : 0;
    EXPECT_EQ(sweeps, 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), kEventPowerUpSourceDefault), 1);

    // A full bar freezes the frames since the turn: however long the wait, the next turn gets speed 6.
    app.stepSeconds(5.0);
    EXPECT_EQ(r.board->getFramesSinceTurn(), 0);
    EXPECT_FLOAT_EQ(r.board->GetComboBarPercentage(), 100.f);

    // The next touch spends the bar first: the turn scores without a combo bonus and starts a new streak.
    paintBackground(r.board);
    for (int i = 0; i < 64; ++i) {
        if (r.board->getTileType(i) == TileType::DefaultPowerUp) r.board->SetTileAtIndex(i, TileType::Gem2);
    }
    layRed(r.board, {32, 33, 34});
    const int before = r.score->getScore();
    touchCell(r.board, 32);
    EXPECT_EQ(r.score->getScore() - before, 30 * 6);
    EXPECT_EQ(r.board->getComboStreak(), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), kEventPowerUpSourceDefault), 1);  // added once
}

TEST_F(BoardTurnTest, AFullBarWithNoIdleGemForTheSweepIsSpentByTheNextTouch) {
    Round r = build();
    // No gem in the bottom three rows: cross tiles there (they clump but are no gems).
    auto blockBottom = [&] {
        for (int i = 0; i < 24; ++i) r.board->SetTileAtIndex(i, TileType::Cross);
    };
    for (int turn = 1; turn <= 10; ++turn) {
        freshClump(r.board, 3);
        blockBottom();
        touchCell(r.board, 32);
        app.stepFrames(5);
    }
    // The tenth turn filled the bar, but the sweep found no place.
    EXPECT_EQ(r.board->getComboStreak(), 10);
    EXPECT_FALSE(r.board->isDefaultPowerUpOnBoard());
    EXPECT_EQ(std::count(events.begin(), events.end(), kEventPowerUpSourceDefault), 0);
    EXPECT_FLOAT_EQ(r.board->GetComboBarPercentage(), 100.f);

    // The next touch spends it; no second try at the sweep.
    scoringTouch(r);
    EXPECT_EQ(r.board->getComboStreak(), 1);
    EXPECT_FALSE(r.board->isDefaultPowerUpOnBoard());
    EXPECT_LT(r.board->GetComboBarPercentage(), 100.f);
    EXPECT_EQ(std::count(events.begin(), events.end(), kEventPowerUpSourceDefault), 0);
}

// ---- input --------------------------------------------------------------------------------------

TEST_F(BoardTurnTest, InputIsKeptWhileTilesFall) {
    Round r = build();
    ASSERT_GT(scoringTouch(r), 0);
    // The removed tiles are on their way down: their sprites are still far above their cells.
    bool falling = false;
    for (int i = 0; i < 64; ++i) falling |= r.board->getTile(i)->getNumberOfRunningActions() > 0;
    ASSERT_TRUE(falling);
    EXPECT_TRUE(r.board->isInputEnabled());
    // The model is settled already, so the next touch plays against it at once.
    app.stepFrames(1);
    freshClump(r.board, 4, 5);
    const int before = r.score->getScore();
    touchCell(r.board, 40);
    EXPECT_GT(r.score->getScore(), before);
    EXPECT_EQ(r.board->getComboStreak(), 2);
}

TEST_F(BoardTurnTest, TouchesOffTheBoardOrWhileInputIsOffDoNothing) {
    Round r = build();
    freshClump(r.board, 3);
    const std::vector<int> before = round_test::typesOf(r.board);
    r.board->setComboStreak(4);
    // Right of the board, above it.
    app.tap(760.f, 500.f);
    app.tap(300.f, 1100.f);
    EXPECT_EQ(round_test::typesOf(r.board), before);
    EXPECT_EQ(r.board->getComboStreak(), 4);

    r.board->EndGameplay();
    EXPECT_FALSE(r.board->isInputEnabled());
    touchCell(r.board, 32);
    EXPECT_EQ(round_test::typesOf(r.board), before);
    EXPECT_EQ(r.score->getScore(), 0);
}

TEST_F(BoardTurnTest, TheTimerButtonAddsTenSecondsPerPressWhileThereIsStock) {
    Round r = build();
    UserData* record = UserData::getInstance();
    record->setNumTimerPowerUps(2);
    r.tray->UpdatePowerUpData();
    const engine::Vec2 button = r.tray->convertToWorldSpace(r.tray->getTimerButton()->getPosition());
    const int left = r.countdown->getTimeRemaining();
    for (int press = 1; press <= 2; ++press) {
        SCOPED_TRACE(press);
        app.audio().clear();
        app.touchDown(button);
        EXPECT_TRUE(r.board->isTimerArmed());
        app.touchUp(button);
        EXPECT_EQ(r.countdown->getTimeRemaining(), left + 10 * press);
        EXPECT_EQ(record->getNumTimerPowerUps(), 2 - press);
        EXPECT_EQ(r.tray->getTimerStockLabel()->getString(), std::to_string(2 - press));
        EXPECT_EQ(effects(), std::vector<std::string>{"SFX/timeExtension.wav"});
    }
    EXPECT_EQ(std::count(events.begin(), events.end(), kEventPowerUpSinkTimeExt), 2);
    // Out of stock: the button is just a touch on the tray.
    app.touchDown(button);
    app.touchUp(button);
    EXPECT_EQ(r.countdown->getTimeRemaining(), left + 20);
    EXPECT_EQ(record->getNumTimerPowerUps(), 0);
    EXPECT_FALSE(r.board->isTimerArmed());

    // Sliding off the button before lifting disarms it.
    record->setNumTimerPowerUps(1);
    app.touchDown(button);
    app.touchMove(button + engine::Vec2(0, 300));
    EXPECT_FALSE(r.board->isTimerArmed());
    app.touchUp(button);
    EXPECT_EQ(r.countdown->getTimeRemaining(), left + 20);
    EXPECT_EQ(record->getNumTimerPowerUps(), 1);
}

TEST_F(BoardTurnTest, TheMeteorButtonWithoutBombsMakesAnOrdinaryTurnWhereItIsLifted) {
    Round r = build();
    UserData::getInstance()->setNumBombPowerUps(0);
    const engine::Vec2 button = r.tray->convertToWorldSpace(r.tray->getMeteorButton()->getPosition());
    freshClump(r.board, 3);
    app.touchDown(button);
    EXPECT_FALSE(r.board->isMeteorArmed());
    app.touchMove(r.board->GetRestPositionOfTile(32));
    app.touchUp(r.board->GetRestPositionOfTile(32));
    EXPECT_EQ(r.score->getScore(), 30);  // a plain clump of three, the first turn of the round
    EXPECT_EQ(UserData::getInstance()->getNumBombPowerUps(), 0);
}

// ---- the round's start, pause and end -------------------------------------------------------------

TEST_F(BoardTurnTest, TheRoundStartsWithTheDropInAndGo) {
    Round r = round_test::buildRound(app, scene, 1, 5, 0, false);
    Board* board = r.board;
    ASSERT_NE(board->getGoSprite(), nullptr);
    EXPECT_EQ(board->getGoSprite()->getParent(), board);
    EXPECT_EQ(board->getChildByName(Board::kGoSpriteName), board->getGoSprite());
    EXPECT_FALSE(board->isInputEnabled());
    EXPECT_TRUE(r.countdown->isTimerPaused());

    // Replay the drop-in's draws to find when the last tile lands.
    srand48(5);
    for (int i = 0; i < 128; ++i) lrand48();
    float d = 0.2f;
    for (int i = 0; i < 64; ++i) d += static_cast<float>(lrand48() % 2) / 100.f + 0.01f;
    const int goSound = static_cast<int>(d * 60.f) + 1;
    app.stepFrames(goSound - 2);
    const std::vector<std::string> early = effects();
    EXPECT_EQ(std::count(early.begin(), early.end(), "res/SFX/goAnim.wav"), 0);
    app.stepFrames(2);
    const std::vector<std::string> played = effects();
    EXPECT_EQ(std::count(played.begin(), played.end(), "res/SFX/goAnim.wav"), 1);
    EXPECT_FALSE(board->isInputEnabled());

    // Fourteen frames of 0.04 s, half a second, a 0.3 s fade: then the countdown starts and input is on.
    app.stepSeconds(14 * 0.04 + 0.5 + 0.3 - 0.05);
    EXPECT_FALSE(board->isInputEnabled());
    app.stepSeconds(0.1);
    EXPECT_TRUE(board->isInputEnabled());
    EXPECT_FALSE(r.countdown->isTimerPaused());
    EXPECT_EQ(board->getGoSprite()->getOpacity(), 0);
    EXPECT_EQ(board->getGoSprite()->getParent(), board);  // it stays, faded out
    EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
}

TEST_F(BoardTurnTest, TheFirstRoundShowsTheClumpTutorialAndLaterOnesTheMeteorTutorial) {
    engine::StoredSettings* settings = engine::StoredSettings::getInstance();
    settings->setBoolForKey(TutorialManager::shownKey(kTutorialSmashClump), false);
    settings->setBoolForKey(TutorialManager::shownKey(kTutorialMeteorStrike), false);
    auto shown = [&]() -> Tutorial* {
        for (engine::Node* child : scene->getChildren()) {
            if (auto* t = dynamic_cast<Tutorial*>(child)) return t;
        }
        return nullptr;
    };
    Round first = build();
    Tutorial* clump = shown();
    ASSERT_NE(clump, nullptr);
    EXPECT_EQ(clump->getTutorialID(), kTutorialSmashClump);
    EXPECT_FALSE(first.board->isInputEnabled());
    EXPECT_TRUE(first.countdown->isTimerPaused());
    EXPECT_FALSE(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialMeteorStrike));
    clump->callDismissedCallback();
    EXPECT_TRUE(first.board->isInputEnabled());
    EXPECT_FALSE(first.countdown->isTimerPaused());

    // The next round: the meteor tutorial, pointing just right of the tray's meteor button.
    first.board->removeFromParent();
    Round second = build();
    Tutorial* meteor = shown();
    ASSERT_NE(meteor, nullptr);
    EXPECT_EQ(meteor->getTutorialID(), kTutorialMeteorStrike);
    ASSERT_NE(meteor->getArrow(), nullptr);
    EXPECT_EQ(meteor->getArrow()->getPosition(),
              second.tray->getPositionOfPowerupButton() + engine::Vec2(100.f, 0.f));
    meteor->callDismissedCallback();

    // A third round shows neither.
    second.board->removeFromParent();
    Round third = build();
    EXPECT_EQ(shown(), nullptr);
    EXPECT_TRUE(third.board->isInputEnabled());
}

TEST_F(BoardTurnTest, PausingHoldsTheBoardAndResumingLetsItGoOn) {
    Round r = round_test::buildRound(app, scene, 1, 5, 0, false);
    app.stepFrames(10);
    GameTile* tile = r.board->getTile(63);
    const float y = tile->getPositionY();
    r.board->pause();
    app.stepSeconds(3.0);
    EXPECT_FLOAT_EQ(tile->getPositionY(), y);  // the drop-in waits
    EXPECT_FALSE(r.board->isInputEnabled());   // and so does the "Go"
    EXPECT_EQ(r.board->getFramesSinceTurn(), 10);
    r.board->resume();
    app.stepSeconds(3.0);
    EXPECT_EQ(tile->getPosition(), r.board->GetRestPositionOfTile(63));
    EXPECT_TRUE(r.board->isInputEnabled());
    EXPECT_GT(r.board->getFramesSinceTurn(), 10);
}

TEST_F(BoardTurnTest, EndingTheRoundStopsInputAndEveryTileAnimation) {
    Round r = build();
    ASSERT_GT(scoringTouch(r), 0);  // tiles falling, the hint marked
    r.board->EndGameplay();
    EXPECT_FALSE(r.board->isInputEnabled());
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(r.board->getTile(i)->getNumberOfRunningActions(), 0u) << "cell " << i;
        EXPECT_FLOAT_EQ(r.board->getTile(i)->getScale(), r.board->GetTileZoomFactor());
    }
}

TEST_F(BoardTurnTest, EveryTurnEndsWithTheNewestHint) {
    Round r = build();
    freshClump(r.board, 3);
    layRed(r.board, {58, 59, 60});
    touchCell(r.board, 32);
    // Somewhere a clump of three is marked: its tiles run the hint's pulse.
    int pulsing = 0;
    app.stepSeconds(1.0);  // the falls are over; only hints still run
    for (int i = 0; i < 64; ++i) pulsing += r.board->getTile(i)->getNumberOfRunningActions() > 0 ? 1 : 0;
    EXPECT_GE(pulsing, 3);
    EXPECT_TRUE(r.board->CheckIfATurnExistsInCurrentBoard());
}

}  // namespace
