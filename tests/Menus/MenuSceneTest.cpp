// The main menu against a scripted host: the visit counter and its interstitial, the islands, the
// welcome and its bonus, the tutorials and their arrows, the island, quest and pause buttons, the
// leaderboard panel with its rows and connect button, the Facebook lock and leaving.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "Menus/CoinSaleScene.h"
#include "Menus/CommonPopup.h"
#include "Menus/MenuScene.h"
#include "Menus/MenuTestSupport.h"
#include "Menus/PauseScreen.h"
#include "Menus/PurchaseScene2.h"
#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Online/FBLeaderBoardItem.h"
#include "Online/FacebookHelper.h"
#include "Online/LeaderBoardManager.h"
#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Player/GameUtils.h"
#include "Player/UserData.h"
#include "Player/WorldNewUnlock.h"
#include "Player/WorldUnlockPopup.h"
#include "Player/WorldUtils.h"
#include "PrimaryRound/CoinCollect.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/HUD.h"
#include "PrimaryRound/PowerUpManager.h"
#include "RewardsAndPacks/ChartboostJni.h"
#include "RewardsAndPacks/IAPHelper.h"
#include "engine/core/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Texture2D.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/StoredSettings.h"
#include "engine/testing/RecordingAudio.h"
#include "engine/testing/TestApp.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/ScrollView.h"
#include "support/AnalyticsEvents.h"
#include "support/LogCapture.h"
#include "support/ScriptedBackend.h"

namespace {

using engine::testing::TestApp;
using test_support::ScriptedBackend;

// Every open world of the cases below is bought, so the level and the progress open only the first.
void setRecord(int lives, const std::string& purchased, int weapon, bool hints) {
    // The player record is one shared object and this overwrites all the fields below. A test that
    // wants coins, another level or a played quest has to set them after the call, since it puts
    // them back to 0, 1 and false.
    UserData* user = UserData::getInstance();
    user->setLivesCount(lives);
    // The regeneration clock starts now: no life comes back during a test.
    user->setRegenInitTime(static_cast<long>(engine::Clock::now().seconds));
    user->setCoinCount(0);
    user->setCurrentLevel(1);
    user->setXPOnCurrLevel(0);
    user->setPlayerStageProgress(kQuestStageWorld1);
    // A comma-separated list of world indices counted from 0, so "2" opens the third island and
    // "0,1,2" the first three.
    user->setPurchaseUnlockWorlds(purchased);
    // -1 means no weapon in hand; the tests that need one pass 0.
    user->setWeaponEquipped(static_cast<Weapons>(weapon));
    user->setHintsStatus(hints);
    user->setIsQuestPlayed(false);
    user->setSelectedStage(kQuestStageWorld1);
}

// Runs the real menu with a scripted backend in place of the platform services. The managers are
// shared objects that outlive a test, so they are emptied both before and after one; otherwise a
// case could see the rows, purchases or pending requests of the case before it.
class MenuSceneTest : public ::testing::Test {
protected:
    MenuSceneTest() : backend_(app_) {}

    void SetUp() override {
        HUD::destroyInstanceForTests();
        MenuScene::resetVisitCountForTests();
        ParseAdapterJni::registerNativeCallbacks();
        ChartboostJni::registerNativeCallbacks();
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        LeaderBoardManager::getInstance()->clearForTests();
        WorldUtils::clearCatalogueForTests();
        PowerUpManager::clearCatalogueForTests();
        IAPHelper::getInstance()->clearForTests(true);
        GameUtils::resetForTests();
        // Delivered after the clears above, so that nothing it brings is wiped again.
        backend_.deliverTuning();
        // The starting point of a test that sets no record itself: as many lives as regeneration
        // gives, no bought worlds, no weapon and hints on.
        setRecord(UserData::kMaxRegenLives, "", -1, true);
    }
    void TearDown() override {
        LeaderBoardManager::getInstance()->clearForTests();
        IAPHelper::getInstance()->clearForTests(true);
        ParseAdapter::getInstance()->getParseJNIInstance()->clearPendingForTests();
        HUD::destroyInstanceForTests();
    }

    // A player who has seen the welcome (and, unless asked otherwise, every menu tutorial).
    void returningPlayer(bool tutorialsSeen = true) {
        // Without this flag the welcome popup opens first and holds the tutorials back, so a test
        // about anything else on the menu needs it set before opening.
        engine::StoredSettings::getInstance()->setBoolForKey(MenuScene::kWelcomeFlagKey, true);
        if (!tutorialsSeen) return;
        for (TutorialID id :
             {kTutorialStoryIntro, kTutorialCraftWeapon, kTutorialDaggerReady, kTutorialKeepSearching})
            TutorialManager::getInstance()->setTutorialAsShown(id);
    }

    // Builds a new menu and makes it the running scene, so a second call in one test counts as
    // another visit. Returns null when no scene was made or its first child is not the menu. Two
    // frames are stepped before returning, so callers see the menu after it has started running.
    MenuScene* openMenu() {
        engine::Scene* scene = MenuScene::createScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        // The fixture keeps a reference, so the menu stays valid after its scene is left and can
        // still be compared with the registered screen.
        menu_ = dynamic_cast<MenuScene*>(scene->getChildren().front());
        app_.runScene(scene);
        app_.stepFrames(2);
        return menu_.get();
    }

    // Taps where the node stands on screen rather than calling its handler, so covering panels and
    // disabled buttons count as they would for a player. A null node ends this helper with a
    // failure, but the calling test goes on.
    void press(const engine::Node* node) {
        ASSERT_NE(node, nullptr);
        menutest::tapNode(app_, node);
        app_.stepFrames(1);
    }

    // Presses OK on the tutorial showing and lets it slide away.
    void dismissTutorial() {
        Tutorial* shown = Tutorial::getShown();
        ASSERT_NE(shown, nullptr);
        // The app's clock is stepped 1.2 s before the press and 0.6 s after it, so the caller's
        // next check finds the tutorial gone and whatever follows its closing done.
        app_.stepSeconds(1.2);
        press(shown->getOkButton());
        app_.stepSeconds(0.6);
    }

    // Counts exact matches among the sounds recorded since the audio was last cleared. The
    // comparison adds 1 for a match and 0 otherwise.
    size_t effects(const std::string& name) {
        size_t n = 0;
        for (const std::string& e : app_.audio().effectsPlayed()) n += e == name;
        return n;
    }

    // Must stay declared before the backend, which is built from it: members are constructed in
    // the order of declaration and destroyed in reverse.
    TestApp app_;
    ScriptedBackend backend_;
    engine::RefPtr<MenuScene> menu_;
    test_support::AnalyticsEvents events_;
};

TEST_F(MenuSceneTest, TheFirstVisitWelcomesWithAHundredCoinsAndLaterVisitsDoNot) {
    ASSERT_NE(openMenu(), nullptr);
    auto* welcome = dynamic_cast<CommonPopup*>(ModalPopup::getShown());
    ASSERT_NE(welcome, nullptr);
    EXPECT_EQ(welcome->getKind(), CommonPopup::kWelcome);
    // The key is spelled out in bytes instead of taken from the constant, so changing the stored
    // key, which would welcome old players again, fails here. C2 A0 is the no-break space in
    // UTF-8, and the escape ends there because W is not a hex digit.
    EXPECT_TRUE(engine::StoredSettings::getInstance()->getBoolForKey("\xC2\xA0WelcomePopupShown", false))
        << "stored when shown, under its no-break-space key";
    EXPECT_EQ(Tutorial::getShown(), nullptr) << "the tutorials wait for the welcome";

    press(welcome->getOkButton());
    // The record starts with 0 coins, so 100 is the bonus alone. It is paid by the press on the
    // button, not by showing the popup.
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 100);
    ASSERT_FALSE(events_.empty());
    EXPECT_EQ(events_.back().kind, kEventCoinSource);
    EXPECT_EQ(events_.back().detail, "WelcomeBonus");
    EXPECT_EQ(events_.back().amount, 100);
    // Looks for the flying coins by type among the menu's direct children.
    bool coinsFly = false;
    for (engine::Node* child : menu_->getChildren()) coinsFly = coinsFly || dynamic_cast<CoinCollect*>(child);
    EXPECT_TRUE(coinsFly);
    ASSERT_NE(Tutorial::getShown(), nullptr);
    EXPECT_EQ(Tutorial::getShown()->getTutorialID(), kTutorialStoryIntro);

    // The next visit: no welcome, no second bonus, and the story tutorial is not told twice.
    dismissTutorial();
    // With no weapon in hand and no quest played, the dagger and keep-searching tutorials are not
    // due either, so this visit is expected to show nothing at all.
    openMenu();
    EXPECT_EQ(ModalPopup::getShown(), nullptr);
    EXPECT_EQ(Tutorial::getShown(), nullptr);
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 100);
}

TEST_F(MenuSceneTest, EverySecondVisitAsksForAnInterstitial) {
    returningPlayer();
    // Running totals after visits 1 to 4, not requests per visit: the total is the visit number
    // halved and rounded down, so visit 3 still stands at 1 and visit 4 brings it to 2. This
    // relies on the visit count being reset in SetUp.
    const std::vector<size_t> expected = {0, 1, 1, 2};
    for (size_t visit = 0; visit < expected.size(); ++visit) {
        openMenu();
        EXPECT_EQ(MenuScene::getVisitCount(), static_cast<int>(visit + 1));
        EXPECT_EQ(backend_.activity().callCount("showChartBoostInterstetial"), expected[visit])
            << "visit " << visit + 1;
    }
    // Each visit writes the platform and version into the game object.
    EXPECT_GE(backend_.parse().callCount("saveStringValueInUserGameObject"), 8u);
}

TEST_F(MenuSceneTest, SevenIslandsWithTheirNamesLocksAndTheFirstOnesAnimation) {
    returningPlayer();
    // Buys the third world only. The first is open from the start, which gives the two open
    // islands, 0 and 2, among five locked ones.
    setRecord(5, "2", -1, true);
    ASSERT_NE(openMenu(), nullptr);
    engine::ui::PageView* pages = menu_->getPageView();
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(pages->getPages().size(), 7u);
    const char* names[7] = {"VILLAGE OF SOLAN",   "FORSAKEN BACKWOODS", "SWAMP OF SIGHS",
                            "RUINS OF ASH'ARAKI", "DRAGON'S MAW",       "FESTIVAL OF LIGHTS",
                            "COPPERHELM HEIGHTS"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        engine::ui::Widget* page = pages->getPages()[i];
        const bool open = i == 0 || i == 2;
        auto* title = dynamic_cast<engine::Label*>(page->getChildByName(MenuScene::kWorldTitleName));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), names[i]);
        EXPECT_EQ(title->getColor(), engine::Color3B(192, 192, 192));
        EXPECT_FLOAT_EQ(title->getScale(), 0.6f);
        engine::Node* lock = page->getChildByName(MenuScene::kLockIconName);
        ASSERT_NE(lock, nullptr);
        // The lock icon is present on open islands too and merely hidden, so opening a world needs
        // no change to the page's children for it.
        EXPECT_EQ(lock->isVisible(), !open);
        EXPECT_NEAR(lock->getPositionY(), title->getPositionY(), 0.01f);
        // The icon stands to the left of the title and level with it.
        EXPECT_LT(lock->getPositionX(), title->getPositionX());
        engine::ui::Button* island = menu_->getIslandButton(i);
        ASSERT_NE(island, nullptr);
        // The tag counts from 0 and the name from 1: the third island has tag 2 and the name
        // island3.
        EXPECT_EQ(island->getTag(), i);
        EXPECT_EQ(island->getName(), "island" + std::to_string(i + 1));
        // The picture drawn over the button animates on the first island only.
        int animated = 0;
        for (engine::Node* child : page->getChildren())
            animated += dynamic_cast<engine::Sprite*>(child) && child->getNumberOfRunningActions() > 0 &&
                        child->getName() == MenuScene::kIslandPictureName;
        EXPECT_EQ(animated, i == 0 ? 1 : 0);
    }
    EXPECT_EQ(menu_->getRays()->getColor(), engine::Color3B(120, 201, 9)) << "the first page's colour";
    EXPECT_TRUE(app_.missingResources().empty()) << app_.missingResources().front();
}

TEST_F(MenuSceneTest, TurningAPageStoresTheWorldAndTintsTheRaysByWhetherItIsOpen) {
    returningPlayer();
    setRecord(5, "1", -1, true);
    ASSERT_NE(openMenu(), nullptr);
    engine::ui::PageView* pages = menu_->getPageView();
    struct Turn {
        int page;
        engine::Color3B colour;
    };
    // Page 1 is bought and has its own colour, page 2 is locked and gives white, and page 0 is
    // open from the start. Ending on page 0 shows that the tint comes back after a locked page.
    for (const Turn& turn :
         {Turn{1, {17, 195, 255}}, Turn{2, engine::Color3B::WHITE}, Turn{0, {120, 201, 9}}}) {
        SCOPED_TRACE(turn.page);
        pages->scrollToPage(turn.page);
        // Gives the scroll time to end before the checks on the current page and the stored world.
        app_.stepSeconds(1);
        EXPECT_EQ(menu_->getCurrentPage(), turn.page);
        EXPECT_EQ(static_cast<int>(UserData::getInstance()->getSelectedStage()), turn.page);
        EXPECT_EQ(menu_->getRays()->getColor(), turn.colour);
    }
}

// One touch on an island and what should come of it. The record decides the outcome together with
// the island: the world must be open and a life left for a round, and the last field selects which
// branch of the test checks the result.
struct IslandCase {
    const char* name;
    int world;  // index of the island touched
    int lives;
    const char* purchased;
    const char* expect;  // "round", "offer", "popup", "new-world"
};

// Printed by name, in test listings and failures.
void PrintTo(const IslandCase& c, std::ostream* out) {
    *out << c.name;
}

class MenuSceneIslandTest : public MenuSceneTest, public ::testing::WithParamInterface<IslandCase> {};

TEST_P(MenuSceneIslandTest, AnIslandPlaysForALifeOffersLivesOrOpensTheRightUnlockScreen) {
    const IslandCase& c = GetParam();
    returningPlayer();
    setRecord(c.lives, c.purchased, -1, true);
    ASSERT_NE(openMenu(), nullptr);
    // Jumps to the page without scrolling, since the island has to be on screen for the tap to
    // reach it.
    menu_->getPageView()->setCurrentPageIndex(c.world);
    app_.stepFrames(1);
    // Opening the menu may log events and play sounds of its own; clearing both here leaves only
    // what the press causes.
    events_.clear();
    app_.audio().clear();
    press(menu_->getIslandButton(c.world));

    const std::string expect = c.expect;
    // When the press leaves the menu, the running scene is the fade, with the round as its
    // incoming scene. On a menu that stays, the cast gives null, which the other branches rely on.
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    if (expect == "round") {
        ASSERT_NE(fade, nullptr);
        EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
        auto* round = dynamic_cast<GameplayScene*>(fade->getInScene());
        ASSERT_NE(round, nullptr);
        // Levels count from 1 and worlds from 0, so the island with index 3 starts level 4.
        EXPECT_EQ(round->getLevel(), c.world + 1);
        // Starting the round costs one life: the bought world with 1 life is played and leaves 0.
        EXPECT_EQ(UserData::getInstance()->getLivesCount(), c.lives - 1);
        EXPECT_EQ(static_cast<int>(UserData::getInstance()->getSelectedStage()), c.world);
        EXPECT_EQ(effects("SFX/magicWand.wav"), 1u);
        ASSERT_EQ(events_.size(), 1u);
        EXPECT_EQ(events_[0].kind, kEventRoundStart);
        EXPECT_EQ(events_[0].detail, "MenuScene");
        EXPECT_EQ(events_[0].amount, 0);
        EXPECT_FALSE(app_.audio().callsOf(engine::testing::RecordingAudio::Kind::StopMusic).empty())
            << "the menu's music stops";
        // The menu must have given up its place as the leaderboard's screen by the time the fade
        // runs, so that a late board answer is not sent to a menu being left.
        EXPECT_NE(LeaderBoardManager::getInstance()->getRegisteredScreen(), menu_.get());
        return;
    }
    EXPECT_EQ(fade, nullptr) << "no round starts";
    // Neither an offer nor an unlock screen costs a life or logs a round.
    EXPECT_EQ(UserData::getInstance()->getLivesCount(), c.lives);
    EXPECT_TRUE(events_.empty());
    if (expect == "offer") {
        // The world is open but there is no life to spend, so the sale screen comes up selling
        // lives instead of coins.
        auto* offer = dynamic_cast<CoinSaleScene*>(ModalPopup::getShown());
        ASSERT_NE(offer, nullptr);
        EXPECT_TRUE(offer->isLivesMode());
        EXPECT_EQ(offer->getLivesOffered(), 5);
        EXPECT_EQ(offer->getLivesPrice(), 3000);
    } else if (expect == "popup") {
        // The unlock popup is not tracked as a modal popup and has its own getShown, so both are
        // checked to tell the two unlock screens apart.
        EXPECT_EQ(ModalPopup::getShown(), nullptr);
        WorldUnlockPopup* popup = WorldUnlockPopup::getShown();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getParent(), menu_.get());
        EXPECT_EQ(static_cast<int>(popup->getWorld()), c.world);
        // Worlds 6 and 7 are not for sale from the popup.
        EXPECT_EQ(popup->getBuyButton() != nullptr, c.world < 5);
    } else {
        EXPECT_EQ(WorldUnlockPopup::getShown(), nullptr);
        // The sixth and seventh islands get this full screen only when the world before them is
        // open. With the previous world locked they get the popup instead.
        auto* screen = dynamic_cast<WorldNewUnlock*>(ModalPopup::getShown());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(static_cast<int>(screen->getWorld()), c.world);
        EXPECT_EQ(screen->getWorldImage()->getTextureFile(),
                  "WorldNewUnlock/world" + std::to_string(c.world + 1) + ".png");
        // The expected price comes from the same lookup the game has, so the check follows the
        // delivered tuning rather than a fixed number.
        EXPECT_EQ(screen->getCoinButton()->getTitleText(),
                  std::to_string(WorldUtils::getUnlockCoinsForWorld(static_cast<QuestStage>(c.world))));
    }
    // Whichever opened describes the island touched.
    if (expect == "popup" || expect == "new-world") {
        EXPECT_EQ(static_cast<int>(UserData::getInstance()->getSelectedStage()), c.world);
    }
}

// The pairs differ by one fact. Island 5 with world 4 bought gives the new-world screen, while
// with world 3 bought it gives the popup, because the fifth world is then still locked. Island 0
// with 3 lives plays, and with none it offers lives.
INSTANTIATE_TEST_SUITE_P(Islands, MenuSceneIslandTest,
                         ::testing::Values(IslandCase{"OpenWithLives", 0, 3, "", "round"},
                                           IslandCase{"BoughtWorldWithLives", 3, 1, "3", "round"},
                                           IslandCase{"OpenWithNoLives", 0, 0, "", "offer"},
                                           IslandCase{"LockedFirstFive", 4, 3, "0,1,2,3", "popup"},
                                           IslandCase{"LockedSixthAfterFifthOpen", 5, 3, "4", "new-world"},
                                           IslandCase{"LockedSixthWithFifthLocked", 5, 3, "3", "popup"},
                                           IslandCase{"LockedSeventhAfterSixthOpen", 6, 3, "5", "new-world"}),
                         [](const ::testing::TestParamInfo<IslandCase>& info) {
                             return std::string(info.param.name);
                         });

bool pathEndsWith(const std::string& path, const std::string& tail) {
    // The length is compared first: without that, a path shorter than the tail would make the
    // unsigned subtraction wrap to a huge position and compare would throw.
    return path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0;
}

// The island touched, its world bought on the popup it opened: the page shows the open island, without
// its lock, under the world's rays, and the new island plays a round.
TEST_F(MenuSceneTest, AWorldBoughtFromItsLockedIslandOpensOnTheMenuThroughTheCallback) {
    returningPlayer();
    setRecord(3, "", -1, true);
    // Enough for the purchase with some left over: 6000 less the price of 5000 leaves the 1000
    // checked below.
    UserData::getInstance()->setCoinCount(6000);
    ASSERT_NE(openMenu(), nullptr);
    menu_->getPageView()->scrollToPage(3);
    app_.stepSeconds(1);
    ASSERT_EQ(menu_->getCurrentPage(), 3);
    engine::ui::Widget* page = menu_->getPageView()->getPages()[3];
    engine::ui::Button* locked = menu_->getIslandButton(3);
    ASSERT_NE(locked, nullptr);
    // Buying replaces the button object, so a weak pointer is needed to see that the old one was
    // destroyed; the plain pointer must not be used after the purchase.
    engine::WeakPtr<engine::ui::Button> lockedAlive(locked);
    EXPECT_TRUE(
        pathEndsWith(locked->getRendererNormal()->getTexture()->getPath(), "MainScene/island4_locked.png"))
        << locked->getRendererNormal()->getTexture()->getPath();
    EXPECT_EQ(menu_->getRays()->getColor(), engine::Color3B::WHITE);

    press(locked);
    WorldUnlockPopup* popup = WorldUnlockPopup::getShown();
    ASSERT_NE(popup, nullptr);
    // Time is stepped before the press on the buy button, as is done for the tutorials.
    app_.stepSeconds(1.2);
    press(popup->getBuyButton());
    EXPECT_EQ(WorldUnlockPopup::getShown(), nullptr);
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 1000);
    // The new index is added after a comma even when the list was empty, hence the leading comma.
    // Code that reads the list has to accept the empty first entry.
    EXPECT_EQ(UserData::getInstance()->getPurchaseUnlockWorlds(), ",3");
    // Lets the popup finish leaving before the island is looked at, since the page changes through
    // its callback.
    app_.stepSeconds(0.6);

    EXPECT_EQ(lockedAlive.get(), nullptr) << "the locked island's button goes";
    // Must be fetched again: the pointer held from before the purchase belongs to the destroyed
    // button.
    engine::ui::Button* open = menu_->getIslandButton(3);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->getTag(), 3);
    EXPECT_EQ(open->getParent(), page);
    EXPECT_TRUE(pathEndsWith(open->getRendererNormal()->getTexture()->getPath(), "MainScene/island4.png"))
        << open->getRendererNormal()->getTexture()->getPath();
    // The replacement has to be given the menu's island scale and the tag again, otherwise it
    // would differ in size from its neighbours or play the wrong world.
    EXPECT_FLOAT_EQ(open->getScale(), menu_->getIslandScale());
    EXPECT_FALSE(page->getChildByName(MenuScene::kLockIconName)->isVisible());
    // The picture drawn over the button is a separate sprite, so it needs the open texture as
    // well; changing the button alone would leave the locked picture on top.
    auto* picture = dynamic_cast<engine::Sprite*>(page->getChildByName(MenuScene::kIslandPictureName));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(pathEndsWith(picture->getTexture()->getPath(), "MainScene/island4.png"))
        << picture->getTexture()->getPath();
    EXPECT_EQ(menu_->getRays()->getColor(), MenuScene::worldColour(3));

    // The open island plays its world for a life.
    press(open);
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    auto* round = dynamic_cast<GameplayScene*>(fade->getInScene());
    ASSERT_NE(round, nullptr);
    // World index 3 is level 4, and the life spent takes the count from 3 to 2.
    EXPECT_EQ(round->getLevel(), 4);
    EXPECT_EQ(UserData::getInstance()->getLivesCount(), 2);
}

// Closing the popup without buying leaves the island locked and the callback has nothing to do.
TEST_F(MenuSceneTest, ALockedIslandsPopupClosedWithoutBuyingChangesNothing) {
    returningPlayer();
    setRecord(3, "", -1, true);
    ASSERT_NE(openMenu(), nullptr);
    menu_->getPageView()->scrollToPage(2);
    app_.stepSeconds(1);
    engine::ui::Button* locked = menu_->getIslandButton(2);
    press(locked);
    ASSERT_NE(WorldUnlockPopup::getShown(), nullptr);
    app_.stepSeconds(1.2);
    // A point near the top left corner, 60 below the top edge because y grows upwards. This touch
    // is what closes the popup.
    app_.tap(engine::Vec2(100.f, engine::Director::getInstance()->getVisibleSize().height - 60.f));
    app_.stepFrames(1);
    EXPECT_EQ(WorldUnlockPopup::getShown(), nullptr);
    // The same button object as before, so nothing on the page was rebuilt.
    EXPECT_EQ(menu_->getIslandButton(2), locked);
    EXPECT_TRUE(menu_->getPageView()->getPages()[2]->getChildByName(MenuScene::kLockIconName)->isVisible());
    EXPECT_EQ(menu_->getPauseScreen(), nullptr) << "the touch that closed it reached nothing below";
    EXPECT_EQ(dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene()),
              nullptr);
}

// A player's record and the world index the quest should open on. Progress and result count worlds
// from 0, while the level counts from 1.
struct QuestWorldCase {
    const char* name;
    int progress;
    const char* purchased;
    int level;
    int expected;
};

// Printed by name, in test listings and failures.
void PrintTo(const QuestWorldCase& c, std::ostream* out) {
    *out << c.name;
}

class MenuSceneQuestWorldTest : public MenuSceneTest, public ::testing::WithParamInterface<QuestWorldCase> {};

TEST_P(MenuSceneQuestWorldTest, TheQuestOpensOnTheHighestOpenWorldNotAboveTheStageProgress) {
    const QuestWorldCase& c = GetParam();
    // The function under test is static and works from the player record alone, so no menu is
    // opened. The level and progress are set afterwards because this call resets both.
    setRecord(5, c.purchased, 0, true);
    UserData::getInstance()->setCurrentLevel(c.level);
    UserData::getInstance()->setPlayerStageProgress(static_cast<QuestStage>(c.progress));
    EXPECT_EQ(MenuScene::getQuestWorld(), c.expected);
}

// Progress is a ceiling, and the search goes down from it to an open world. Progress 3 with worlds
// 1 and 2 bought gives 2, since world 3 is locked. Progress 3 with nothing bought at level 4 gives
// 1. Progress 9 is past the end and is held to the last index, 6, which is bought.
INSTANTIATE_TEST_SUITE_P(Progress, MenuSceneQuestWorldTest,
                         ::testing::Values(QuestWorldCase{"FirstWorld", 0, "", 1, 0},
                                           QuestWorldCase{"ThirdWorldLockedStepsDown", 3, "", 4, 1},
                                           QuestWorldCase{"BoughtWorldsCount", 3, "1,2", 1, 2},
                                           QuestWorldCase{"FourthWorldLockedWithThreeOpen", 3, "0,1,2", 1, 2},
                                           QuestWorldCase{"ProgressBeyondTheLastWorld", 9, "6", 1, 6}),
                         [](const ::testing::TestParamInfo<QuestWorldCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MenuSceneTest, TheQuestButtonWithoutAWeaponRemindsOnlyWhileHintsAreOn) {
    returningPlayer();
    setRecord(5, "", -1, false);
    ASSERT_NE(openMenu(), nullptr);
    press(menu_->getQuestButton());
    EXPECT_EQ(Tutorial::getShown(), nullptr) << "hints off: nothing at all";
    // No scene is waiting either, so the press did not start the quest.
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);

    // The record is changed while the menu is open, and the next press must take notice: the hints
    // setting is read at the press, not just when the menu is built.
    UserData::getInstance()->setHintsStatus(true);
    press(menu_->getQuestButton());
    ASSERT_NE(Tutorial::getShown(), nullptr);
    EXPECT_EQ(Tutorial::getShown()->getTutorialID(), kTutorialNeedWeapon);
    // Unlike the other tutorials this one is not stored as shown, so a player without a weapon
    // meets it at every press.
    EXPECT_FALSE(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialNeedWeapon))
        << "the reminder comes back every time";
    // One sound for each press, including the one that opened nothing.
    EXPECT_EQ(effects("SFX/questBtn.wav"), 2u);
}

TEST_F(MenuSceneTest, WithHintsOffNoTutorialShowsAndTheWeaponsButtonStaysDisabledAndDim) {
    setRecord(5, "", 0, false);
    // Sets just the welcome flag, leaving the tutorials unseen, so hints being off is the reason
    // that none appears.
    engine::StoredSettings::getInstance()->setBoolForKey(MenuScene::kWelcomeFlagKey, true);
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(Tutorial::getShown(), nullptr);
    // Pending means not yet told. The weapons button is held back for as long as its tutorial is,
    // so with hints off it can be neither pressed nor lit.
    EXPECT_TRUE(menu_->isTutorialPending(kTutorialCraftWeapon));
    EXPECT_FALSE(menu_->getWeaponsButton()->isEnabled());
    EXPECT_FALSE(menu_->getWeaponsButton()->isBright());
    // A weapon is in hand, but with hints off the dagger tutorial stays pending; its button is dim yet
    // usable.
    EXPECT_TRUE(menu_->isTutorialPending(kTutorialDaggerReady));
    EXPECT_FALSE(menu_->getQuestButton()->isBright());
    EXPECT_TRUE(menu_->getQuestButton()->isEnabled());
    // With hints off the tutorials are not marked as shown, so they can still come once hints are
    // turned on.
    for (TutorialID id : {kTutorialStoryIntro, kTutorialDaggerReady})
        EXPECT_FALSE(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(id)) << id;
}

TEST_F(MenuSceneTest, TutorialsComeOneAVisitInOrderAndLeaveTheirArrows) {
    returningPlayer(false);
    setRecord(5, "", 0, true);
    // With a weapon in hand and a quest played, the dagger and keep-searching tutorials are both
    // due from the first visit. What is tested is therefore the order and the limit of one a
    // visit, not the moment each becomes due.
    UserData::getInstance()->setIsQuestPlayed(true);

    // First the story; its arrow points at the first island from inside its right edge.
    ASSERT_NE(openMenu(), nullptr);
    ASSERT_NE(Tutorial::getShown(), nullptr);
    EXPECT_EQ(Tutorial::getShown()->getTutorialID(), kTutorialStoryIntro);
    // Stored while the tutorial is still on screen, so leaving the menu before pressing OK does
    // not bring it back.
    EXPECT_TRUE(TutorialManager::getInstance()->CheckIfTutorialHasBeenShown(kTutorialStoryIntro));
    EXPECT_TRUE(menu_->isTutorialShowing());
    dismissTutorial();
    EXPECT_FALSE(menu_->isTutorialShowing());
    engine::Sprite* arrow = menu_->getArrow();
    ASSERT_NE(arrow, nullptr);
    engine::ui::Button* island = menu_->getIslandButton(0);
    // The arrow and the island have different parents, so both points are turned into world
    // coordinates before they are compared. The arrow's position is its tip, and the target is 70
    // in from the island's right edge at half its height.
    const engine::Vec2 tip = arrow->getParent()->convertToWorldSpace(arrow->getPosition());
    const engine::Size size = island->getContentSize();
    EXPECT_TRUE(
        tip.fuzzyEquals(island->convertToWorldSpace(engine::Vec2(size.width - 70.f, size.height / 2)), 0.5f));
    // It blinks between opacity 50 and 255, 0.6 s each way.
    int low = 255, high = 0;
    for (int frame = 0; frame < 90; ++frame) {
        app_.stepFrames(1);
        low = std::min<int>(low, arrow->getOpacity());
        high = std::max<int>(high, arrow->getOpacity());
    }
    EXPECT_NEAR(low, 50, 5);
    EXPECT_NEAR(high, 255, 5);

    // The next visit: the dagger (a weapon is in hand), the arrow pointing down at the quest button,
    // its tip on the button's top edge and the button's words clear of it.
    openMenu();
    ASSERT_NE(Tutorial::getShown(), nullptr);
    EXPECT_EQ(Tutorial::getShown()->getTutorialID(), kTutorialDaggerReady);
    dismissTutorial();
    ASSERT_NE(menu_->getArrow(), nullptr);
    EXPECT_FLOAT_EQ(menu_->getArrow()->getRotation(), -90.f);
    engine::ui::Button* quest = menu_->getQuestButton();
    // The tip again, in world coordinates: the middle of the quest button's top edge, since y
    // grows upwards and the full height is the top.
    const engine::Vec2 questTip =
        menu_->getArrow()->getParent()->convertToWorldSpace(menu_->getArrow()->getPosition());
    EXPECT_TRUE(questTip.fuzzyEquals(quest->convertToWorldSpace(engine::Vec2(
                                         quest->getContentSize().width / 2, quest->getContentSize().height)),
                                     0.5f));
    // All of it above that edge.
    EXPECT_GE(menu_->getArrow()->getBoundingBox().getMinY(), menu_->getArrow()->getPositionY() - 0.5f);
    EXPECT_TRUE(menu_->getQuestButton()->isBright()) << "no longer dimmed once told";

    // Then the quest played: keep searching.
    openMenu();
    ASSERT_NE(Tutorial::getShown(), nullptr);
    EXPECT_EQ(Tutorial::getShown()->getTutorialID(), kTutorialKeepSearching);
    dismissTutorial();
    // The fourth visit finds all the due tutorials told and shows none.
    openMenu();
    EXPECT_EQ(Tutorial::getShown(), nullptr);
}

TEST_F(MenuSceneTest, EveryButtonIsIgnoredWhileAFacebookLinkIsPending) {
    returningPlayer();
    setRecord(5, "", 0, true);
    // Set before the menu opens, so the amount is already there when the menu is built.
    FacebookHelper::getInstance()->setFBLoginCoinReward(250);
    ASSERT_NE(openMenu(), nullptr);
    engine::ui::Button* connect = menu_->getConnectButton();
    ASSERT_NE(connect, nullptr);
    // The connect button is on the leaderboard panel, so the panel is raised first. The method
    // works as a toggle: the same call lowers it further down.
    menu_->showLeaderboard();
    app_.stepSeconds(1);
    press(connect);
    // Touches stay locked from the press until the link is answered, whether that answer is a
    // success or a failure. If a path failed to release the lock, the whole menu would stay dead.
    EXPECT_TRUE(menu_->isTouchLocked());
    EXPECT_EQ(backend_.asked("linkCurrentUserWithFacebook"), 1u);

    app_.audio().clear();
    for (engine::Node* button :
         std::vector<engine::Node*>{menu_->getLeaderboardButton(), menu_->getGlobalTabButton(), connect})
        press(button);
    // Lowered (by the test: its button is locked too) to reach the rest.
    menu_->showLeaderboard();
    app_.stepSeconds(1);
    // Moving the panel by a direct call is not a press, so any sound it made is dropped before the
    // remaining buttons are tried.
    app_.audio().clear();
    for (engine::Node* button :
         std::vector<engine::Node*>{menu_->getQuestButton(), menu_->getPurchaseButton(),
                                    menu_->getWeaponsButton(), menu_->getIslandButton(0)})
        press(button);
    EXPECT_TRUE(app_.audio().effectsPlayed().empty()) << testing::PrintToString(app_.audio().effectsPlayed());
    // The HUD's own button clicks, but the menu opens no pause panel.
    press(HUD::getInstance()->getMainMenuButton());
    // The connect button was pressed again during the lock, yet the backend was asked just once,
    // so a second link cannot start while one is waiting.
    EXPECT_EQ(backend_.asked("linkCurrentUserWithFacebook"), 1u);
    // The island press started no round, as no life was spent.
    EXPECT_EQ(UserData::getInstance()->getLivesCount(), 5);
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
    EXPECT_EQ(menu_->getPauseScreen(), nullptr);

    // A failed link frees the buttons and pays nothing; the button stays.
    backend_.answerFacebookLink(false);
    EXPECT_FALSE(menu_->isTouchLocked());
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 0);
    EXPECT_TRUE(connect->isVisible());

    // A link that works pays the reward once, saves and asks for both boards again.
    press(connect);
    // Set before the link is answered, so whatever asks about the login while the answer is
    // handled already hears yes. The signature is the JNI form of a method with no arguments that
    // returns a boolean.
    backend_.parse().setAnswer("hasLoggedIntoFacebook", "()Z", engine::HostValue(true));
    // The global board was already requested when the menu opened, so the count is kept here to
    // show a further request rather than an exact total.
    const size_t boards = backend_.asked("getFBPlayersScoreSorted");
    backend_.answerFacebookLink(true);
    EXPECT_FALSE(menu_->isTouchLocked());
    // The failed attempt paid 0 and this one 250, so the total shows that a single reward was
    // given over both tries.
    EXPECT_EQ(UserData::getInstance()->getCoinCount(), 250);
    EXPECT_FALSE(connect->isVisible());
    EXPECT_EQ(backend_.asked("saveUserEventually"), 1u);
    ASSERT_EQ(backend_.asked("saveUserGameObject"), 1u);
    // The save waits for its answer like the link did. The board requests are checked after it has
    // come.
    backend_.answerSave(true);
    EXPECT_GT(backend_.asked("getFBPlayersScoreSorted"), boards);
    // The first request for friends: the menu opened without a login, so none was made then.
    EXPECT_EQ(backend_.asked("getFBFriendsScoreSorted"), 1u);
}

TEST_F(MenuSceneTest, TheLeaderboardPanelRisesUnderTheHudAndLaysItsRowsOut) {
    returningPlayer();
    ASSERT_NE(openMenu(), nullptr);
    const float height = engine::Director::getInstance()->getVisibleSize().height;
    engine::ui::ScrollView* global = menu_->getGlobalScrollView();
    engine::ui::ScrollView* friends = menu_->getFBScrollView();
    const float bottom = menu_->getLeaderboardBottom()->getContentSize().height;
    // The list fills the space between the band of 180 kept at the top and the strip at the
    // bottom. It is rounded down to a whole height, so it cannot reach into either.
    EXPECT_FLOAT_EQ(global->getContentSize().height, std::floor(height - 180.f - bottom));
    EXPECT_FLOAT_EQ(friends->getContentSize().height, global->getContentSize().height);
    // Not on Facebook: the global tab, the friends tab off and dim, the connect button instead.
    EXPECT_TRUE(global->isVisible());
    EXPECT_FALSE(friends->isVisible());
    EXPECT_FALSE(menu_->getFBTabButton()->isEnabled());
    ASSERT_NE(menu_->getConnectButton(), nullptr);

    app_.audio().clear();
    press(menu_->getLeaderboardButton());
    // Time for the panel to finish moving, since its position is compared exactly afterwards. The
    // raised height leaves the same 180 at the top as the list's height does.
    app_.stepSeconds(0.9);
    EXPECT_TRUE(menu_->isLeaderboardRaised());
    EXPECT_FLOAT_EQ(menu_->getLeaderboard()->getPositionY(), height - 180.f);
    EXPECT_EQ(effects("Sounds/Quest/sword3.wav"), 1u);
    // The same button lowers the panel, back to 0.
    press(menu_->getLeaderboardButton());
    app_.stepSeconds(0.9);
    EXPECT_FALSE(menu_->isLeaderboardRaised());
    EXPECT_FLOAT_EQ(menu_->getLeaderboard()->getPositionY(), 0.f);

    // The global board arrives: three rows 80 points apart from the top, the player's own above the tabs.
    LeaderBoardManager* boards = LeaderBoardManager::getInstance();
    // The board's callback reaches the menu only if it is the registered screen, so the rest of
    // the test depends on this.
    ASSERT_EQ(boards->getRegisteredScreen(), menu_.get());
    // The rows are put straight into the manager's list and the callback is called by hand, in
    // place of an answer from the backend. The list has to be filled first because the menu lays
    // out what it finds there.
    for (int i = 1; i <= 3; ++i)
        boards->getFBGlobalLBElementsVector().push_back(FBLeaderBoardItem::create(
            kLeaderBoardTabGlobal, std::to_string(i), "", "Player " + std::to_string(i), "100", false));
    boards->getPlayerFBGlobalLBElementsVector().push_back(
        FBLeaderBoardItem::create(kLeaderBoardTabPlayer, "2", "", "Me", "100", false));
    boards->fbGlobalPlayersCallback();
    const float inner = global->getInnerContainerSize().height;
    // Three rows take the height of four, 4 x 80 = 320, leaving one row's space at the end. When
    // the list's own height is larger, that is used instead, so the content is not shorter than
    // its window.
    EXPECT_FLOAT_EQ(inner, std::max(4 * 80.f, global->getContentSize().height));
    for (int k = 0; k < 3; ++k) {
        FBLeaderBoardItem* row = boards->getFBGlobalLBElementsVector()[k].get();
        ASSERT_NE(row->getParent(), nullptr);
        // With the anchor on the top edge and y growing upwards, the first row sits at the full
        // inner height, the second 80 lower and the third 160 lower.
        EXPECT_FLOAT_EQ(row->getPositionY(), inner - 80.f * k);
        EXPECT_FLOAT_EQ(row->getAnchorPoint().y, 1.f);
    }
    FBLeaderBoardItem* own = boards->getPlayerFBGlobalLBElementsVector().front().get();
    ASSERT_NE(own->getParent(), nullptr);
    // The player's row is not in the scrolling list but in a holder on the bottom strip, so it
    // stays in view while the list scrolls. Hiding the holder hides the row.
    EXPECT_EQ(own->getParent()->getParent(), menu_->getLeaderboardBottom());
    // The connect button stands where the player's row would, so the row waits hidden behind it.
    EXPECT_FALSE(own->getParent()->isVisible());

    // Leaving lets go of the board and the rows.
    menu_->removeAllDependencies();
    EXPECT_EQ(boards->getRegisteredScreen(), nullptr);
    EXPECT_EQ(own->getParent(), nullptr);
    // The row is still in the manager's list and has merely lost its parent. It must be detached
    // here, because a node can have one parent and the next menu adds the same rows again.
    EXPECT_EQ(boards->getFBGlobalLBElementsVector()[0]->getParent(), nullptr);
    EXPECT_EQ(menu_->getConnectButton(), nullptr);
}

TEST_F(MenuSceneTest, OnFacebookBothTabsWorkAndAnEmptyFriendsTabHasNoHeight) {
    returningPlayer();
    // Has to be in place before the menu opens, since the login decides which tab is shown and
    // whether a connect button is made.
    backend_.parse().setAnswer("hasLoggedIntoFacebook", "()Z", engine::HostValue(true));
    ASSERT_NE(openMenu(), nullptr);
    EXPECT_EQ(menu_->getConnectButton(), nullptr);
    EXPECT_TRUE(menu_->getFBScrollView()->isVisible());
    EXPECT_TRUE(menu_->getFBTabButton()->isEnabled());
    EXPECT_TRUE(menu_->getFBTabButton()->isBright());
    // The dim tab is the one not showing, so the friends tab is in front for a logged-in player.
    EXPECT_FALSE(menu_->getGlobalTabButton()->isBright());
    // No rows and no player row: an inner height of 0, which the list keeps at its own height.
    EXPECT_FLOAT_EQ(menu_->getFBScrollView()->getInnerContainerSize().height,
                    menu_->getFBScrollView()->getContentSize().height);
    EXPECT_TRUE(menu_->getFBScrollView()->getInnerContainer()->getChildren().empty());
    // Both boards were asked for on the way in.
    EXPECT_EQ(backend_.asked("getFBFriendsScoreSorted"), 1u);
    // One request for each board, so opening the menu does not ask twice.
    EXPECT_EQ(backend_.asked("getFBPlayersScoreSorted"), 1u);
    menu_->enableGlobalLeaderboard();
    EXPECT_TRUE(menu_->getGlobalScrollView()->isVisible());
    EXPECT_FALSE(menu_->getFBScrollView()->isVisible());
    EXPECT_FALSE(menu_->getFBTabButton()->isBright());
    EXPECT_TRUE(menu_->getFBTabButton()->isEnabled()) << "dimmed, not disabled";
}

TEST_F(MenuSceneTest, ThePauseButtonOpensThePauseScreenOnTheMenu) {
    returningPlayer();
    ASSERT_NE(openMenu(), nullptr);
    HUD* hud = HUD::getInstance();
    // The HUD is a single shared object that moves from screen to screen, so its parent tells
    // which screen has it now.
    ASSERT_EQ(hud->getParent(), menu_.get());
    EXPECT_EQ(hud->getHUDType(), kHUDTypeMainMenu);
    press(hud->getMainMenuButton());
    ASSERT_NE(menu_->getPauseScreen(), nullptr);
    EXPECT_EQ(menu_->getPauseScreen()->getParent(), menu_.get());
    // Pressed while the panel is open. The loop below counts panels by type, because the getter
    // would return one even if a second had been added.
    press(hud->getMainMenuButton());
    int panels = 0;
    for (engine::Node* child : menu_->getChildren()) panels += dynamic_cast<PauseScreen*>(child) != nullptr;
    EXPECT_EQ(panels, 1) << "one panel at a time";
}

TEST_F(MenuSceneTest, TheStoreButtonLeavesForTheItemStoreWhichTakesTheHud) {
    returningPlayer();
    ASSERT_NE(openMenu(), nullptr);
    // Opening the menu starts its music and may play sounds, so the record is emptied to leave
    // just what the store button does.
    app_.audio().clear();
    press(menu_->getPurchaseButton());
    EXPECT_EQ(effects("SFX/shopBtn.wav"), 1u);
    EXPECT_FALSE(app_.audio().callsOf(engine::testing::RecordingAudio::Kind::StopMusic).empty())
        << "the menu's music stops";
    EXPECT_NE(LeaderBoardManager::getInstance()->getRegisteredScreen(), menu_.get());
    auto* fade = dynamic_cast<engine::TransitionFade*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    ASSERT_NE(fade->getInScene(), nullptr);
    auto* store = dynamic_cast<PurchaseScene2*>(fade->getInScene()->getChildren().front());
    ASSERT_NE(store, nullptr);
    // Longer than the fade of 0.5 s, so the store has fully taken over before the HUD's owner is
    // checked.
    app_.stepSeconds(0.6);
    EXPECT_EQ(HUD::getInstance()->getParent(), store);
    EXPECT_EQ(HUD::getInstance()->getHUDType(), kHUDTypeItemStore);
    // The store is what runs once the fade is over.
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), store->getScene());
}

TEST_F(MenuSceneTest, TheLayoutKeepsItsShareOfATallScreenAndTheIslandsSitUnderTheHud) {
    returningPlayer();
    ASSERT_NE(openMenu(), nullptr);
    const float hudY = HUD::getInstance()->getPositionY();
    engine::ui::PageView* pages = menu_->getPageView();
    // The pages are placed from the HUD's position, one and a half page heights lower, so moving
    // the HUD moves the islands with it.
    EXPECT_FLOAT_EQ(pages->getPositionY(), hudY - 1.5f * pages->getContentSize().height);
    // At the size the test app runs in, the layout is neither stretched nor shrunk, so the factor
    // and the island scale are both 1.
    EXPECT_FLOAT_EQ(menu_->getHeightFactor(), 1.f);
    EXPECT_FLOAT_EQ(menu_->getIslandScale(), 1.f);
    // Searched for within the path rather than compared whole, so a folder put in front of it does
    // not matter.
    EXPECT_NE(app_.audio().currentMusic().find("SFX/menuLoop.wav"), std::string::npos)
        << app_.audio().currentMusic();
    EXPECT_TRUE(app_.audio().isMusicPlaying());
    EXPECT_TRUE(app_.audio().isMusicLooping());
}

}  // namespace
