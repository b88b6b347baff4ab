// A player's first two rounds through the harness: the first has no power-up screen and no power-up
// tiles; play-again opens the second with the power-up screen, where the player buys a neat freak; a
// cross tile then turns up on the board and is used.

#include <gtest/gtest.h>
#include <json/reader.h>
#include <json/value.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Menus/PowerupPurchase.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Player/UserData.h"
#include "Player/UserDataFakeGameObject.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/Board.h"
#include "PrimaryRound/CellIndexList.h"
#include "PrimaryRound/GameTimer.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/PowerUpManager.h"
#include "PrimaryRound/RoundComplete.h"
#include "PrimaryRound/Scoreboard.h"
#include "engine/scene/Director.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/TestApp.h"
#include "engine/ui/Button.h"
#include "support/AnalyticsEvents.h"
#include "support/ScreenLook.h"

namespace {

using engine::testing::TestApp;

// Long rounds, so the second has all the time it needs for a cross tile to come.
constexpr const char* kWorldSection = R"({
    "worldUnlock": [1, 3, 5, 8, 10, 12, 15],
    "worldUnlockCoins": [0, 500, 1000, 2000, 4000, 8000, 16000],
    "worldUnlockBossKills": [3, 3, 3, 3, 3, 3, 3],
    "bossRepeatXPIncPercent": [10, 10, 10, 10, 10, 10, 10],
    "primaryRoundTime": 600,
    "levelUpRewards": [50, 75],
    "worldDailyBonusBaseVal": [10, 20, 30, 40, 50, 60, 70],
    "worldDailyBonusMultipliers": [1, 1.5, 2, 2.5, 3],
    "worldDailyBonusMateriaCount": [1, 1, 1, 1, 1, 1, 1],
    "levelXpsDiff": [0, 1000000, 2000000]
})";

constexpr const char* kPowerUpsSection = R"([
    {"name": "Meteor Strike", "description": "", "coinPrice": 100, "unlockLevel": 0, "value": 0},
    {"name": "Timer", "description": "", "coinPrice": 100, "unlockLevel": 0, "value": 0},
    {"name": "Neat Freak", "description": "", "coinPrice": 300, "unlockLevel": 1, "value": 0},
    {"name": "Paint Ball", "description": "", "coinPrice": 300, "unlockLevel": 2, "value": 0},
    {"name": "Picky Eater", "description": "", "coinPrice": 300, "unlockLevel": 3, "value": 0},
    {"name": "Gold Rush", "description": "", "coinPrice": 300, "unlockLevel": 4, "value": 0}
])";

using test_support::centreOf;

template <typename T>
T* childOfType(engine::Node* parent) {
    for (engine::Node* child : parent->getChildren())
        if (auto* hit = dynamic_cast<T*>(child)) return hit;
    return nullptr;
}

class SecondRoundPowerUpsTest : public ::testing::Test {
protected:
    SecondRoundPowerUpsTest() : cloud(app) {
        cloud.host().addMethod("hasLoggedIntoFacebook", "()Z");
        cloud.host().addMethod("saveUserGameObject", "()V");
    }
    void SetUp() override {
        HUD::destroyInstanceForTests();
        WorldUtils::clearCatalogueForTests();
        PowerUpManager::clearCatalogueForTests();
        Json::Value section;
        ASSERT_TRUE(Json::Reader().parse(kWorldSection, section));
        WorldUtils::initWorldDataFromGameData(section);
        ASSERT_TRUE(Json::Reader().parse(kPowerUpsSection, section));
        PowerUpManager::initPowerUpDataFromGameData(section);
        // A new player on level 1 with coins to spend; hints off, so no tutorial stops the play (they
        // are marked seen all the same).
        UserData* user = UserData::getInstance();
        user->setCurrentLevel(1);
        user->setXPOnCurrLevel(0);
        user->setCoinCount(1'000);
        user->setLivesCount(UserData::kMaxRegenLives);
        user->setNumBombPowerUps(0);
        user->setNumTimerPowerUps(0);
        user->setHintsStatus(false);
    }
    void TearDown() override {
        EXPECT_TRUE(app.missingResources().empty()) << app.missingResources().front();
        HUD::destroyInstanceForTests();
        WorldUtils::clearCatalogueForTests();
        PowerUpManager::clearCatalogueForTests();
    }

    // The lowest cell whose clump holds three or more; −1 when none.
    static int clumpCell(Board* board) {
        for (int cell = 0; cell < Board::kCellCount; ++cell) {
            CellIndexList list;
            board->MarkTilesToRemoveWithTouchAtIndex(cell, list.data());
            if (list.size() >= Board::kMinimumClump) return cell;
        }
        return -1;
    }
    static int crossCell(Board* board) {
        for (int cell = 0; cell < Board::kCellCount; ++cell)
            if (board->getTileType(cell) == TileType::Cross) return cell;
        return -1;
    }
    void touchCell(Board* board, int cell) {
        app.tap(board->convertToWorldSpace(board->GetRestPositionOfTile(cell)));
    }

    TestApp app;
    duvovo_test::UserDataFakeGameObject cloud;
    test_support::AnalyticsEvents events;
};

TEST_F(SecondRoundPowerUpsTest, TheSecondRoundOpensWithTheShopAndABoughtNeatFreakBringsCrossTiles) {
    for (int id = 0; id < kTutorialCount; ++id)
        engine::StoredSettings::getInstance()->setBoolForKey(
            TutorialManager::shownKey(static_cast<TutorialID>(id)), false);
    srand48(21);
    GameplayScene* first = GameplayScene::create();
    app.runScene(first);
    first->InitSceneComponents(1);
    app.stepFrames(1);
    // The first round of a life: straight into the drop-in, nothing to buy, no power-up tiles.
    EXPECT_EQ(childOfType<PowerupPurchase>(first), nullptr);
    ASSERT_NE(first->getBoard(), nullptr);
    EXPECT_EQ(first->getBoard()->getActivePowerups(), 0);
    app.stepSeconds(3.0);
    ASSERT_TRUE(first->getBoard()->isGoOver());
    for (int turn = 0; turn < 10; ++turn) {
        const int cell = clumpCell(first->getBoard());
        ASSERT_GE(cell, 0);
        touchCell(first->getBoard(), cell);
        app.stepFrames(30);
        EXPECT_LT(crossCell(first->getBoard()), 0);
    }

    // Time's up; the panel comes in and the player plays again for a life.
    app.advanceWallClock(first->getCountdown()->getTimeRemaining());
    app.stepSeconds(4.0);
    RoundComplete* done = first->getRoundComplete();
    ASSERT_NE(done, nullptr);
    ASSERT_FLOAT_EQ(done->getPanelRoot()->getPositionY(), 0.f);
    app.tap(centreOf(done->getPanelRoot()->findDescendantByName("retryButton")));
    app.stepSeconds(1.5);
    auto* second = dynamic_cast<GameplayScene*>(app.runningScene());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);

    // The second round waits under the shop.
    PowerupPurchase* shop = childOfType<PowerupPurchase>(second);
    ASSERT_NE(shop, nullptr);
    Board* board = second->getBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->isPaused());
    const int full = second->getCountdown()->getTimeRemaining();
    const int coins = UserData::getInstance()->getCoinCount();  // with what the first round paid
    app.tap(centreOf(shop->getRightButton()));
    app.stepSeconds(0.4);
    app.tap(centreOf(shop->getBuyButton(kPowerupNeatFreak)));
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), coins - 300);
    app.tap(centreOf(shop->getSkipButton()));
    app.stepFrames(1);
    EXPECT_EQ(childOfType<PowerupPurchase>(second), nullptr);
    EXPECT_EQ(board->getActivePowerups(), 1);
    app.stepSeconds(3.0);
    ASSERT_TRUE(board->isGoOver());
    EXPECT_LE(full - second->getCountdown()->getTimeRemaining(), 1);

    // Clumps until a cross tile drops in.
    int cross = -1;
    int turns = 0;
    for (; turns < 400 && cross < 0; ++turns) {
        const int cell = clumpCell(board);
        if (cell < 0) {
            app.stepFrames(10);
            continue;
        }
        touchCell(board, cell);
        app.stepFrames(30);
        cross = crossCell(board);
    }
    ASSERT_GE(cross, 0) << "no cross tile in " << turns << " turns";
    // Only the power-up bought here: no other tile power-up comes.
    for (int cell = 0; cell < Board::kCellCount; ++cell) {
        const TileType t = board->getTileType(cell);
        EXPECT_TRUE(t != TileType::ChangeColor && t != TileType::RemoveColor && t != TileType::BonusGold)
            << "cell " << cell;
    }

    // The cross clears its row and column.
    const int before = second->getScoreboard()->getScore();
    events.clear();
    touchCell(board, cross);
    app.stepFrames(1);
    EXPECT_GT(second->getScoreboard()->getScore(), before);
    EXPECT_EQ(events.countOf(kEventPowerUpSinkCross), 1u);
    app.stepFrames(60);
    EXPECT_NE(board->getTileType(cross), TileType::Cross);
}

}  // namespace
