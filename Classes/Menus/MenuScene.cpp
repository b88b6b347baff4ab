// The main menu. Sections: creation and layout · islands · HUD · welcome and tutorials · buttons ·
// leaderboard panel · leaving.

#include "Menus/MenuScene.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "Menus/CoinSaleScene.h"
#include "Menus/CommonPopup.h"
#include "Menus/PauseScreen.h"
#include "Menus/PurchaseScene2.h"
#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Online/AnalyticsManager.h"
#include "Online/FBConnectButton.h"
#include "Online/FBLeaderBoardItem.h"
#include "Online/FacebookHelper.h"
#include "Online/LeaderBoardManager.h"
#include "Online/ParseHelper.h"
#include "Player/UserData.h"
#include "Player/WorldNewUnlock.h"
#include "Player/WorldUnlockPopup.h"
#include "PrimaryRound/CoinCollect.h"
#include "PrimaryRound/GameplayScene.h"
#include "PrimaryRound/HUD.h"
#include "Quest/QuestScene.h"
#include "RewardsAndPacks/ChartboostAdapter.h"
#include "Weapons/Weapon.h"
#include "Weapons/WeaponManager.h"
#include "Weapons/WeaponWorkshopScene.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Animation.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/TintTo.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TransitionFade.h"
#include "engine/storage/StoredSettings.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kButtonSound = "SFX/buttonPress.wav";
constexpr const char* kWorkshopSound = "SFX/workshopBtn.wav";
constexpr const char* kShopSound = "SFX/shopBtn.wav";
constexpr const char* kQuestSound = "SFX/questBtn.wav";
constexpr const char* kRoundSound = "SFX/magicWand.wav";
constexpr const char* kPanelSound = "Sounds/Quest/sword3.wav";
constexpr const char* kCoinSound = "SFX/coinSFX.wav";
constexpr const char* kIslandImage = "MainScene/island%d.png";
constexpr const char* kLockedIslandImage = "MainScene/island%d_locked.png";
// Takes the island number and a frame number padded to two digits: island 1, frame 7 gives
// MenuScene/island1/Island0007.png. The result is looked up among the loaded sprite frames, so it
// has to match a frame name there exactly.
constexpr const char* kIslandFrames = "MenuScene/island%d/Island00%02d.png";
constexpr const char* kLockImage = "MainScene/lock.png";
constexpr const char* kTitleFont = "Fonts/world_header_devinne_swash.fnt";
constexpr const char* kArrowFrame = "Tutorials/Arrow.png";

// Height in points for which the layout was drawn. init divides the visible height by it: 1704
// points give a factor of 1.5, and 852 points give 0.75.
constexpr float kDesignHeight = 1136.f;
// Degrees turned in kRaysTurnSeconds. At 15 degrees in 2 seconds the rays go round once in 48
// seconds.
constexpr float kRaysTurn = 15.f;
constexpr float kRaysTurnSeconds = 2.f;
// Drag distance in points that turns a page, used in place of the page view's default.
constexpr float kPageThreshold = 160.f;
constexpr int kIslandFrameCount = 12;
// Twelve frames of 0.04 seconds make a loop of 0.48 seconds.
constexpr float kIslandFrameSeconds = 0.04f;
constexpr float kTitleScale = 0.6f;
const engine::Color3B kTitleColour(192, 192, 192);
// Points between the lock's right edge and the start of the world title.
constexpr float kLockGap = 12.f;
// How far the arrow's tip lies inside the first island's right edge, in the button's own unscaled
// points.
constexpr float kArrowInset = 70.f;
constexpr float kArrowFade = 0.6f;
// Lowest opacity of the blink on the scale of 0 to 255, so the arrow fades but does not vanish.
constexpr int kArrowDim = 50;
constexpr float kConnectGap = 5.f;
// Stacking order on the menu: tutorial overlays cover the HUD, and popups cover both. The gaps
// leave room for a layer in between.
constexpr int kHudZ = 30;
constexpr int kOverlayZ = 50;
constexpr int kPopupZ = 60;

// A tutorial's place in this list is its slot in pending_ and overlays_, so those arrays and the
// loops that run to 5 have to change together with it.
constexpr TutorialID kMenuTutorials[5] = {kTutorialStoryIntro, kTutorialCraftWeapon, kTutorialNeedWeapon,
                                          kTutorialDaggerReady, kTutorialKeepSearching};

// Indexed by the QuestStage value and kept in step with kWorldColours. worldName and worldColour
// check the range before they read.
const char* const kWorldNames[kQuestStageCount] = {
    "VILLAGE OF SOLAN", "FORSAKEN BACKWOODS", "SWAMP OF SIGHS",    "RUINS OF ASH'ARAKI",
    "DRAGON'S MAW",     "FESTIVAL OF LIGHTS", "COPPERHELM HEIGHTS"};
const engine::Color3B kWorldColours[kQuestStageCount] = {{120, 201, 9},  {17, 195, 255}, {83, 49, 207},
                                                         {237, 120, 40}, {170, 25, 10},  {17, 195, 255},
                                                         {237, 120, 40}};

// Belongs to the running program and not to one menu, so it goes on counting as menus come and go
// and starts from 0 at the next launch.
int visitCount = 0;

// Gives the slot of a tutorial, or −1 for one the menu does not handle: kTutorialNeedWeapon, third
// in the list, gives 2. Callers test for a negative slot before they index with it.
int tutorialSlot(TutorialID id) {
    for (int i = 0; i < 5; ++i) {
        if (kMenuTutorials[i] == id) return i;
    }
    return -1;
}

template <typename T>
T* seekChild(engine::Node* root, const char* name) {
    return engine::ui::Helper::seekWidgetOfType<T>(root, name, MenuScene::kLayoutFile);
}

}  // namespace

// ---- creation and layout --------------------------------------------------------------------------

engine::Scene* MenuScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        if (MenuScene* menu = create()) scene->addChild(menu);
    }
    return scene;
}

MenuScene* MenuScene::create() {
    return engine::createAutoreleased<MenuScene>([](MenuScene* m) { return m->init(); });
}

MenuScene::~MenuScene() {
    // Late board answers reach no menu that has gone.
    LeaderBoardManager* boards = LeaderBoardManager::getInstance();
    // Takes back only this menu's own registration. A newer menu may have registered before this
    // one is destroyed, and clearing without the test would cut off its board answers.
    if (boards->getRegisteredScreen() == this) boards->removeCallbackPointers();
}

const char* MenuScene::worldName(int world) {
    return world >= 0 && world < kQuestStageCount ? kWorldNames[world] : "";
}

engine::Color3B MenuScene::worldColour(int world) {
    return world >= 0 && world < kQuestStageCount ? kWorldColours[world] : engine::Color3B::WHITE;
}

int MenuScene::getVisitCount() {
    return visitCount;
}

void MenuScene::resetVisitCountForTests() {
    visitCount = 0;
}

// Starts from the player's progress and steps down to the nearest unlocked world: with progress 5
// and worlds 0 to 3 unlocked, it returns 3. With none unlocked it ends at −1, so callers have to
// test the result before casting it to QuestStage. CoinSaleScene asks here too, which makes both
// ways into a quest pick the same world.
int MenuScene::getQuestWorld() {
    const UserData* user = UserData::getInstance();
    int world = static_cast<int>(user->getPlayerStageProgress());
    // A progress beyond the last world still means the last one.
    if (world >= kQuestStageCount) world = kQuestStageCount - 1;
    while (world >= 0 && !user->getIsworldUnlocked(static_cast<QuestStage>(world))) --world;
    return world;
}

void MenuScene::playEffect(const char* sound) {
    engine::AudioEngine::getInstance()->playEffect(sound);
}

bool MenuScene::init() {
    if (!engine::Layer::init()) return false;

    ++visitCount;
    // Every second visit (the 2nd, 4th, …) of a run, never the first.
    if (visitCount % 2 == 0) ChartboostAdapter::getInstance()->ShowStaticInterstetial();
    UserData::saveVersionAndPlatform();

    const float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
    heightFactor_ = visibleHeight / kDesignHeight;
    // Islands shrink on a shorter screen but do not grow on a taller one: a factor of 0.75 is used
    // as it stands, and 1.5 becomes 1.
    islandScale_ = heightFactor_ < 1.f ? heightFactor_ : 1.f;

    // The layout has to exist before the other two steps: the tutorials dim its buttons and point
    // arrows at them, and the board answers fill its lists.
    initBGElements();
    showWelcomeOrTutorials();
    registerWithLeaderboards();
    return true;
}

// The order of the steps matters. The sprite frames are loaded before the islands look theirs up,
// the children are found before they are filled, and the HUD comes before the last block, which
// places the page view by the HUD's position.
void MenuScene::initBGElements() {
    engine::AudioEngine::getInstance()->playBackgroundMusic(kMusic, true);
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile(kMenuAtlas);
    frames->addSpriteFramesWithFile(kTutorialAtlas);

    root_ = engine::ui::LayoutLoader::createNode(kLayoutFile);
    if (!root_) {
        ENGINE_LOG_ERROR("MenuScene: %s could not be loaded; the menu shows only its HUD", kLayoutFile);
        // An empty node stands in for the layout. There is then nothing for the lookups to find,
        // and the null checks in the later steps let the menu run without those parts.
        root_ = engine::Node::create();
    }
    addChild(root_);
    lookUpChildren();

    if (rays_)
        rays_->runAction(
            engine::RepeatForever::create(engine::RotateBy::create(kRaysTurnSeconds, kRaysTurn)));
    for (engine::ui::Button* button : {purchaseButton_, weaponsButton_, questButton_}) {
        if (button) button->addTouchEventListener(this, toucheventselector(MenuScene::touchEvent));
    }
    initIslandPageView();
    initLeaderboard();

    // The layout was drawn for a 1136-point screen: every top-level part keeps its share of the height.
    for (engine::Node* child : root_->getChildren())
        child->setPositionY(child->getPositionY() * heightFactor_);

    initHUD();
    if (pageView_ && hud_) {
        // The page view goes one and a half times its own height below the HUD's position: a HUD
        // at 1100 and a view 400 high give 500. The rays move by the same distance, so they keep
        // their place behind the islands.
        const float y = hud_->getPositionY() - 1.5f * pageView_->getContentSize().height;
        const float moved = y - pageView_->getPositionY();
        pageView_->setPositionY(y);
        if (rays_) rays_->setPositionY(rays_->getPositionY() + moved);
    }
}

// The names have to match those in the layout file. A part that is not found leaves its pointer
// null, which is why the rest of the class tests these pointers before using them.
void MenuScene::lookUpChildren() {
    rays_ = seekChild<engine::ui::Widget>(root_, "raysImage");
    purchaseButton_ = seekChild<engine::ui::Button>(root_, "purchaseButton");
    weaponsButton_ = seekChild<engine::ui::Button>(root_, "weaponsButton");
    questButton_ = seekChild<engine::ui::Button>(root_, "secondaryGameplayButton");
    pageView_ = seekChild<engine::ui::PageView>(root_, "islandPageView");
    // Sought as a plain node: showLeaderboard only reads its position and runs actions on it,
    // which needs no widget.
    leaderboard_ = engine::ui::Helper::seekNodeByName(root_, "leaderboard");
    if (!leaderboard_) ENGINE_LOG_ERROR("%s has no \"leaderboard\"", kLayoutFile);
    leaderboardTop_ = seekChild<engine::ui::Widget>(root_, "leaderboardTop");
    leaderboardBottom_ = seekChild<engine::ui::Widget>(root_, "leaderboardBottom");
    leaderboardButton_ = seekChild<engine::ui::Button>(root_, "leaderboardButton");
    fbButton_ = seekChild<engine::ui::Button>(root_, "fbButton");
    globalButton_ = seekChild<engine::ui::Button>(root_, "globalButton");
    fbScrollView_ = seekChild<engine::ui::ScrollView>(root_, "fbScrollView");
    globalScrollView_ = seekChild<engine::ui::ScrollView>(root_, "globalScrollView");
}

// ---- islands ----------------------------------------------------------------------------------------

void MenuScene::initIslandPageView() {
    if (!pageView_) return;
    pageView_->setUsingCustomScrollThreshold(true);
    pageView_->setCustomScrollThreshold(kPageThreshold);
    // Pages that came with the layout are dropped, so that page 0 is world 0 and page numbers can
    // be used as world numbers.
    pageView_->removeAllPages();
    const engine::Size pageSize = pageView_->getContentSize();
    const UserData* user = UserData::getInstance();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();

    // Each page has a button that takes the touch, a picture of the same image drawn over it, a
    // title and a lock. The button carries its world twice: the tag counts from 0 and is what
    // islandTouched reads, while the name counts from 1 and is what getIslandButton looks for.
    for (int i = 0; i < kQuestStageCount; ++i) {
        engine::ui::Layout* page = engine::ui::Layout::create();
        if (!page) continue;
        page->setContentSize(pageSize);
        const bool open = user->getIsworldUnlocked(static_cast<QuestStage>(i));
        const std::string image = engine::stringFormat(open ? kIslandImage : kLockedIslandImage, i + 1);
        const engine::Vec2 centre(pageSize.width / 2, pageSize.height / 2);

        engine::ui::Button* island = engine::ui::Button::create(image);
        if (island) {
            island->setScale(islandScale_);
            island->setTag(i);
            island->setName(engine::stringFormat("island%d", i + 1));
            island->setPosition(centre);
            island->addTouchEventListener(this, toucheventselector(MenuScene::touchEvent));
            page->addChild(island);
        }
        if (engine::Sprite* picture = engine::Sprite::create(image)) {
            picture->setName(kIslandPictureName);
            picture->setScale(islandScale_);
            picture->setPosition(centre);
            // Only the first world is animated, and only when it is open. Frames that are not in
            // the cache are left out, and if none is found the still picture remains.
            if (i == 0 && open) {
                std::vector<engine::SpriteFrame*> sequence;
                for (int f = 1; f <= kIslandFrameCount; ++f) {
                    if (engine::SpriteFrame* frame =
                            frames->getSpriteFrameByName(engine::stringFormat(kIslandFrames, i + 1, f)))
                        sequence.push_back(frame);
                }
                if (engine::Animation* animation =
                        sequence.empty()
                            ? nullptr
                            : engine::Animation::createWithSpriteFrames(sequence, kIslandFrameSeconds)) {
                    picture->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
                }
            }
            page->addChild(picture);
        }

        // The content size does not include the scale, so it is applied by hand. Dividing by 1.8
        // instead of 2 lifts the title just over the island: one 360 points high reaches 180 above
        // the centre, and its title stands at 200.
        const float islandHeight =
            island ? island->getContentSize().height * islandScale_ : pageSize.height / 2;
        const float titleY = centre.y + islandHeight / 1.8f;
        engine::Label* title = engine::Label::createWithBMFont(kTitleFont, worldName(i));
        if (title) {
            title->setName(kWorldTitleName);
            title->setScale(kTitleScale);
            title->setColor(kTitleColour);
            title->setPosition(centre.x, titleY);
            page->addChild(title, 2);
        }
        if (engine::Sprite* lock = engine::Sprite::create(kLockImage)) {
            lock->setName(kLockIconName);
            // The title is centred, so its scaled half-width gives its left end. With the centre
            // at 320, a title of 300 at scale 0.6 and a lock 40 wide, the lock's x is 320 − 90 −
            // 12 − 20 = 198.
            const float titleHalf = title ? title->getContentSize().width * kTitleScale / 2 : 0.f;
            lock->setPosition(centre.x - titleHalf - kLockGap - lock->getContentSize().width / 2, titleY);
            // An open world gets a lock too, only hidden, so the page is built the same way in
            // both cases.
            lock->setVisible(!open);
            page->addChild(lock, 2);
        }
        pageView_->addPage(page);
    }

    pageView_->addEventListener(this, pagevieweventselector(MenuScene::pageViewEvent));
    currentPage_ = static_cast<int>(user->getSelectedStage());
    // A stored stage that matches no world falls back to the first page.
    if (currentPage_ < 0 || currentPage_ >= kQuestStageCount) currentPage_ = 0;
    pageView_->setCurrentPageIndex(currentPage_);
    // The jump reports no turn, so the rays take the first page's colour here.
    tintRays(currentPage_, false);
}

// Looks the button up by name each time, because worldUnlockCallBack puts a new button on the page
// and a pointer kept from before would be stale. Returns null when there is no such page or
// button.
engine::ui::Button* MenuScene::getIslandButton(int world) const {
    if (!pageView_ || world < 0 || world >= static_cast<int>(pageView_->getPages().size())) return nullptr;
    return dynamic_cast<engine::ui::Button*>(
        pageView_->getPages()[world]->getChildByName(engine::stringFormat("island%d", world + 1)));
}

// An open world gives the rays its own colour and a locked one gives white. A page turn fades to
// the new colour; the first page takes it at once.
void MenuScene::tintRays(int world, bool animate) {
    if (!rays_) return;
    const bool open = UserData::getInstance()->getIsworldUnlocked(static_cast<QuestStage>(world));
    const engine::Color3B colour = open ? worldColour(world) : engine::Color3B::WHITE;
    if (animate) {
        rays_->runAction(engine::TintTo::create(kTintSeconds, colour.r, colour.g, colour.b));
    } else {
        rays_->setColor(colour);
    }
}

// Ignores the event's type and reads the page from the view itself. The stage stored here is also
// the one on which the next menu opens its page view.
void MenuScene::pageViewEvent(engine::Ref*, engine::ui::PageView::EventType) {
    if (!pageView_) return;
    currentPage_ = static_cast<int>(pageView_->getCurrentPageIndex());
    UserData::getInstance()->setSelectedStage(static_cast<QuestStage>(currentPage_));
    tintRays(currentPage_, true);
}

// Replaces the locked island by an open one after an unlock. It relies on islandTouched having
// noted the button; with none noted it does nothing. The note is cleared straight away, so a
// second call cannot repeat the swap.
void MenuScene::worldUnlockCallBack() {
    engine::ui::Button* touched = touchedLockedIsland_.get();
    if (!touched || !pageView_) return;
    touchedLockedIsland_.reset();
    // The island touched names its world and its page; the unlock screen bought that world.
    const int world = touched->getTag();
    engine::Node* page = touched->getParent();
    // The tag and the parent are read before this, because removal may free the button.
    touched->removeFromParentAndCleanup(true);
    if (world < 0 || world >= kQuestStageCount) return;
    // The rays show the page in view, so they change only if the unlocked world is that page.
    if (rays_ && world == static_cast<int>(pageView_->getCurrentPageIndex())) {
        const engine::Color3B colour = worldColour(world);
        rays_->runAction(engine::TintTo::create(kTintSeconds, colour.r, colour.g, colour.b));
    }
    if (!page) return;
    if (engine::Node* lock = page->getChildByName(kLockIconName)) lock->setVisible(false);
    const std::string image = engine::stringFormat(kIslandImage, world + 1);
    // The picture over the button showed the locked island; it shows the open one from now on.
    if (auto* picture = dynamic_cast<engine::Sprite*>(page->getChildByName(kIslandPictureName)))
        picture->setTexture(image);
    // The new button needs the same tag, name, scale and listener as those from
    // initIslandPageView, or touches on it would not reach islandTouched with the right world.
    engine::ui::Button* island = engine::ui::Button::create(image);
    if (!island) return;
    island->setScale(islandScale_);
    island->setTag(world);
    island->setName(engine::stringFormat("island%d", world + 1));
    island->setPosition(page->getContentSize().width / 2, page->getContentSize().height / 2);
    island->addTouchEventListener(this, toucheventselector(MenuScene::touchEvent));
    page->addChild(island);
}

// ---- HUD ----------------------------------------------------------------------------------------------

void MenuScene::initHUD() {
    hud_ = HUD::getInstance();
    if (hud_)
        hud_->showOnMenuScreen(this, kHUDTypeMainMenu, kHudZ,
                               callfunc_selector(MenuScene::hudCallbackFunction));
}

void MenuScene::onExit() {
    // The HUD comes from getInstance() and is not made for this menu, so it is let go here, before
    // the base class takes the layer off the stage.
    if (hud_) hud_->detachFrom(this);
    engine::Layer::onExit();
}

void MenuScene::hudCallbackFunction() {
    // Ignored while a Facebook answer is awaited or another scene is already on its way. In the
    // next test a panel without a parent counts as closed and does not block a new one.
    if (touchLock_ || leaving_) return;
    // One panel at a time; on the menu nothing waits for it to close.
    if (PauseScreen* open = pauseScreen_.get(); open && open->getParent()) return;
    PauseScreen* panel = PauseScreen::create();
    if (!panel) {
        ENGINE_LOG_ERROR("MenuScene: the pause screen could not be built");
        return;
    }
    pauseScreen_ = panel;
    addChild(panel, kPopupZ);
}

// ---- welcome and tutorials ----------------------------------------------------------------------------

void MenuScene::showWelcomeOrTutorials() {
    engine::StoredSettings* settings = engine::StoredSettings::getInstance();
    // A player who has had the welcome goes straight to the tutorials. Otherwise they wait for
    // onDismissWelcomeScreen, so a tutorial does not come up under the welcome box. If the box
    // cannot be built, the tutorials start at once.
    if (settings->getBoolForKey(kWelcomeFlagKey, false)) {
        initAndShowTutorial();
        return;
    }
    CommonPopup* welcome = CommonPopup::create();
    if (!welcome) {
        initAndShowTutorial();
        return;
    }
    welcome->initPopupContentFor(CommonPopup::kWelcome, "");
    welcome->ondismissCallbackFunc(this, callfuncN_selector(MenuScene::onDismissWelcomeScreen));
    addChild(welcome, kPopupZ);
    // Set only after the box has been built and added, so a failed build leaves the welcome for a
    // later visit.
    settings->setBoolForKey(kWelcomeFlagKey, true);
}

void MenuScene::onDismissWelcomeScreen(engine::Node*) {
    UserData* user = UserData::getInstance();
    user->setCoinCount(user->getCoinCount() + kWelcomeBonus);
    AnalyticsManager::getInstance()->TrackEvent(kEventCoinSource, "WelcomeBonus", kWelcomeBonus);
    // The welcome is shown once only, so its coins go to the cloud record at once.
    user->writeDataToParseUserGameObject(true);
    // The bonus is already on the record here, so the player has it even if CoinCollect cannot be
    // created.
    if (CoinCollect* coins = CoinCollect::create()) addChild(coins, kPopupZ);
    initAndShowTutorial();
}

// False for a tutorial that is not one of the menu's five, as well as for one this menu has
// already put up.
bool MenuScene::isTutorialPending(TutorialID id) const {
    const int slot = tutorialSlot(id);
    return slot >= 0 && pending_[slot];
}

void MenuScene::initAndShowTutorial() {
    const TutorialManager* tutorials = TutorialManager::getInstance();
    // Read from the manager's record before the loop below, since checkShowTutorial passes over a
    // slot that is not pending.
    for (int i = 0; i < 5; ++i) pending_[i] = !tutorials->CheckIfTutorialHasBeenShown(kMenuTutorials[i]);
    // At most one overlay goes up: the first whose condition holds sets tutorialShowing_, and the
    // calls after it return at once. kTutorialNeedWeapon is left out because its condition is
    // simply true and it would not wait for its moment; startQuest asks for it instead.
    for (TutorialID id :
         {kTutorialStoryIntro, kTutorialCraftWeapon, kTutorialDaggerReady, kTutorialKeepSearching})
        checkShowTutorial(id);
    // Tested after the loop on purpose. A tutorial that has just gone up has cleared its slot, so
    // the button it is about stays usable.
    if (isTutorialPending(kTutorialCraftWeapon) && weaponsButton_) {
        weaponsButton_->setEnabled(false);
        weaponsButton_->setBright(false);
    }
    // Dimmed only: the quest button still answers.
    if (isTutorialPending(kTutorialDaggerReady) && questButton_) questButton_->setBright(false);
}

// Puts one tutorial up if no other is showing, hints are on, it is still pending and its own
// condition holds. The tests come first, so a tutorial is not recorded as shown unless there is an
// overlay to show.
void MenuScene::checkShowTutorial(TutorialID id) {
    if (tutorialShowing_) return;
    const UserData* user = UserData::getInstance();
    if (!user->getHintsStatus()) return;
    const int slot = tutorialSlot(id);
    if (slot < 0 || !pending_[slot]) return;

    bool condition = false;
    switch (id) {
        case kTutorialStoryIntro:
        case kTutorialNeedWeapon:
            condition = true;
            break;
        case kTutorialCraftWeapon: {
            // Once the Materia pays for the catalogue's first weapon.
            const std::vector<Weapon*> weapons = WeaponManager::getInstance()->getWeaponsVector();
            // An empty catalogue or a null first entry counts as not affordable, and the tutorial
            // stays pending.
            condition = !weapons.empty() && weapons.front() && weapons.front()->isMateriaAvailableToUpgrade();
            break;
        }
        case kTutorialDaggerReady:
            condition = static_cast<int>(user->getWeaponEquipped()) >= 0;
            break;
        case kTutorialKeepSearching:
            condition = user->getIsQuestPlayed();
            break;
        default:
            break;
    }
    if (!condition) return;

    TutorialManager* tutorials = TutorialManager::getInstance();
    Tutorial* overlay = tutorials->getTutorialForID(id);
    // Without an overlay the slot stays pending and nothing is recorded, so the tutorial can be
    // tried again.
    if (!overlay) return;
    pending_[slot] = false;
    // The dismiss callback receives only a node, so this is how it learns which tutorial has
    // closed and where the arrow belongs.
    currentTutorial_ = id;
    // The weapon reminder comes back every time the quest is tried without one.
    if (id != kTutorialNeedWeapon) tutorials->setTutorialAsShown(id);
    overlay->tutorialCallbackFunc(this, callfuncN_selector(MenuScene::tutorialDismissCallback));
    overlays_[slot] = overlay;
    addChild(overlay, kOverlayZ);
    tutorialShowing_ = true;
}

void MenuScene::addBlinkingArrow(engine::Node* target, engine::Vec2 at, float rotation) {
    // On the target's parent, above the target and whatever is drawn over it (the island's picture).
    engine::Node* parent = target ? target->getParent() : nullptr;
    if (!parent) return;
    // The point comes in the target's own coordinates. Going through world space and back into the
    // parent's takes the target's position and scale into account, so the tip lands correctly on
    // an island that has been scaled down.
    at = parent->convertToNodeSpace(target->convertToWorldSpace(at));
    // One arrow at a time: the old one goes before the next is made.
    if (engine::Sprite* old = arrow_.get()) old->removeFromParentAndCleanup(true);
    engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName(kArrowFrame);
    if (!arrow) return;
    arrow->setName(kArrowName);
    // The arrow's tip is the middle of its left end.
    arrow->setAnchorPoint(engine::Vec2(0, 0.5f));
    arrow->setPosition(at);
    arrow->setRotation(rotation);
    // Fades to 50 and back to 255 in 0.6 seconds each way, which makes a blink of 1.2 seconds. The
    // nullptr marks the end of the argument list.
    arrow->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(kArrowFade, static_cast<uint8_t>(kArrowDim)),
                                 engine::FadeTo::create(kArrowFade, 255), nullptr)));
    // Order 10 puts the arrow above an island page's title and lock, which are at 2.
    parent->addChild(arrow, 10);
    arrow_ = arrow;
}

void MenuScene::tutorialDismissCallback(engine::Node*) {
    // While this flag is set checkShowTutorial turns down every request, so it has to be cleared
    // before another tutorial can appear.
    tutorialShowing_ = false;
    const int shown = currentTutorial_;
    // Pointing down at the weapons or the quest button, its tip on the button's top edge: from the
    // middle the arrow would hide the button's own words.
    if (shown == kTutorialCraftWeapon && weaponsButton_) {
        const engine::Size size = weaponsButton_->getContentSize();
        // The art points left and positive angles turn clockwise, so −90 makes it point down.
        addBlinkingArrow(weaponsButton_, engine::Vec2(size.width / 2, size.height), -90.f);
    } else if (shown == kTutorialDaggerReady && questButton_) {
        const engine::Size size = questButton_->getContentSize();
        addBlinkingArrow(questButton_, engine::Vec2(size.width / 2, size.height), -90.f);
    } else if (shown == kTutorialStoryIntro) {
        if (engine::ui::Button* island = getIslandButton(0)) {
            // The unscaled size is the right one here, because the conversion to world space
            // applies the button's scale. A button 400 wide puts the tip 330 points from its left
            // edge.
            const engine::Size size = island->getContentSize();
            const engine::Vec2 at(size.width - kArrowInset, size.height / 2);
            // The arrow's art points left; turn it towards the middle of the screen.
            const engine::Size visible = engine::Director::getInstance()->getVisibleSize();
            const engine::Vec2 tip = island->convertToWorldSpace(at);
            // The angle from the tip to the screen's middle is measured counterclockwise from the
            // right. The art starts at 180 and turns clockwise, so its rotation is 180 minus that
            // angle: a middle straight above, at 90, needs 90, and one straight to the left, at
            // 180, needs 0.
            const float dx = visible.width / 2 - tip.x, dy = visible.height / 2 - tip.y;
            const float towards = std::atan2(dy, dx) * 180.f / 3.14159265f;
            addBlinkingArrow(island, at, 180.f - towards);
        }
    }
}

// ---- buttons ------------------------------------------------------------------------------------------

void MenuScene::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // A touch counts only on release. The two flags also turn it away while a Facebook login is
    // pending and during the fade to another scene.
    if (type != engine::ui::Widget::TouchEventType::ENDED || touchLock_ || leaving_) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    // Leaving for another scene may drop the menu's last reference mid-call.
    engine::RefPtr<MenuScene> keep(this);
    const std::string& name = widget->getName();
    if (name == "weaponsButton") {
        playEffect(kWorkshopSound);
        // The scene is built before leaveFor is called, because leaveFor stops the music and
        // empties the lists; after a failed build the menu is still whole.
        if (engine::Scene* workshop = WeaponWorkshopScene::createScene()) {
            leaveFor(workshop);
        } else {
            ENGINE_LOG_ERROR("MenuScene: the weapon workshop could not be built");
        }
    } else if (name == "purchaseButton") {
        playEffect(kShopSound);
        if (engine::Scene* store = PurchaseScene2::createScene()) {
            leaveFor(store);
        } else {
            ENGINE_LOG_ERROR("MenuScene: the item store could not be built");
        }
    } else if (name == "secondaryGameplayButton") {
        playEffect(kQuestSound);
        startQuest();
    } else if (name == "leaderboardButton") {
        playEffect(kButtonSound);
        showLeaderboard();
    } else if (name == "fbButton") {
        playEffect(kButtonSound);
        enableFBLeaderboard();
    } else if (name == "globalButton") {
        playEffect(kButtonSound);
        enableGlobalLeaderboard();
    } else if (name == kConnectButtonName) {
        playEffect(kButtonSound);
        // Locked before the request goes out. facebookLoginStatus lifts the lock, and if the
        // answer came within the call, locking afterwards would leave the menu locked for good.
        touchLock_ = true;
        FacebookHelper::getInstance()->linkExistingUserWithFacebook(
            this, callfuncB_selector(MenuScene::facebookLoginStatus));
    } else if (name.rfind("island", 0) == 0) {
        // Reached for names that begin with "island", such as "island3". The digit is not parsed;
        // islandTouched takes the world from the tag.
        if (auto* island = dynamic_cast<engine::ui::Button*>(widget)) islandTouched(island);
    }
}

// An open world starts a round for one life, or brings up the lives offer when there is none left.
// A locked world opens one of two unlock screens, and a purchase there comes back through
// worldUnlockCallBack.
void MenuScene::islandTouched(engine::ui::Button* island) {
    const int world = island->getTag();
    if (world < 0 || world >= kQuestStageCount) return;
    UserData* user = UserData::getInstance();
    if (user->getIsworldUnlocked(static_cast<QuestStage>(world))) {
        if (user->getLivesCount() > 0) {
            if (!user->ConsumeLife()) return;
            playEffect(kRoundSound);
            GameplayScene* round = GameplayScene::create();
            if (!round) {
                ENGINE_LOG_ERROR("MenuScene: the round could not be built");
                return;
            }
            leaveFor(round);
            AnalyticsManager::getInstance()->TrackEvent(kEventRoundStart, "MenuScene", 0);
            // Stored before InitSceneComponents, so the stage on record is already this world
            // while the round sets itself up. The round counts worlds from 1, so world 2 is passed
            // as 3.
            user->setSelectedStage(static_cast<QuestStage>(world));
            round->InitSceneComponents(world + 1);
            return;
        }
        playEffect(kButtonSound);
        if (CoinSaleScene* offer = CoinSaleScene::create()) {
            offer->initOutOfLives(kOfferedLives, kOfferedLivesPrice);
            addChild(offer, kPopupZ);
        }
        return;
    }
    playEffect(kButtonSound);
    // worldUnlockCallBack takes no arguments, so the island it has to replace is noted here.
    touchedLockedIsland_ = island;
    // The unlock screens describe the selected stage: it is the island touched, even when the pages
    // were moved without a turn being reported.
    user->setSelectedStage(static_cast<QuestStage>(world));
    if (opensNewWorldScreen(world)) {
        if (WorldNewUnlock* screen = WorldNewUnlock::create()) {
            screen->initContentsForWorld(static_cast<QuestStage>(world));
            screen->purchaseBtnCallback(this, callfunc_selector(MenuScene::worldUnlockCallBack));
            addChild(screen, kPopupZ);
        }
        return;
    }
    if (WorldUnlockPopup* popup = WorldUnlockPopup::create()) {
        popup->initWithCharacter();
        popup->purchaseBtnCallback(this, callfunc_selector(MenuScene::worldUnlockCallBack));
        addChild(popup, kPopupZ);
    }
}

// True for the worlds from number 5 up once the world before is open. World 6 with world 5 still
// locked gives false and gets WorldUnlockPopup, as do worlds 0 to 4.
bool MenuScene::opensNewWorldScreen(int world) {
    return world >= 5 && world < kQuestStageCount &&
           UserData::getInstance()->getIsworldUnlocked(static_cast<QuestStage>(world - 1));
}

void MenuScene::startQuest() {
    const UserData* user = UserData::getInstance();
    if (static_cast<int>(user->getWeaponEquipped()) < 0) {
        checkShowTutorial(kTutorialNeedWeapon);
        return;
    }
    const int world = getQuestWorld();
    // Negative when no world is unlocked, in which case there is no quest to build.
    if (world < 0) return;
    engine::Scene* quest = QuestScene::createScene(static_cast<QuestStage>(world));
    if (!quest) {
        ENGINE_LOG_ERROR("MenuScene: the quest (world %d) could not be built", world + 1);
        return;
    }
    UserData* player = UserData::getInstance();
    // Recorded only once the scene exists and written to the local store before leaving.
    // initAndShowTutorial on a later menu uses the flag to bring up kTutorialKeepSearching.
    player->setIsQuestPlayed(true);
    player->WriteDataToLocalStore();
    leaveFor(quest);
}

// ---- leaderboard panel --------------------------------------------------------------------------------

void MenuScene::registerWithLeaderboards() {
    LeaderBoardManager* boards = LeaderBoardManager::getInstance();
    // The callbacks are in place before the boards are requested, so an answer has somewhere to go
    // however soon it comes. The friends board is requested only for a player logged in to
    // Facebook.
    boards->setCallbackPointers(this, callfunc_selector(MenuScene::fbLeaderboardLoaded),
                                callfunc_selector(MenuScene::globalLeaderboardLoaded));
    if (FacebookHelper::getInstance()->hasLoggedIntoFacebook()) boards->getFBFriendsLB();
    boards->getFBGlobalLB();
}

void MenuScene::initLeaderboard() {
    const float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
    const float bottomHeight = leaderboardBottom_ ? leaderboardBottom_->getContentSize().height : 0.f;
    // The lists fill what the top gap and the bottom bar leave, cut to whole points: a gap of 100
    // and a bar of 80.5 on a 1136-point screen give 955.
    const float listHeight = std::floor(visibleHeight - kLeaderboardTopGap - bottomHeight);
    for (engine::ui::ScrollView* list : {fbScrollView_, globalScrollView_}) {
        if (!list) continue;
        list->setContentSize(engine::Size(list->getContentSize().width, listHeight));
        list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
        list->setBounceEnabled(false);
    }
    // The lists hang from the panel's top strip; the bottom bar hangs under them.
    if (leaderboardBottom_ && fbScrollView_) {
        // The friends list stands for both lists here. Its position is taken as its top edge: at
        // 1000 and 955 high it ends at 45, and the bar's own top is put there.
        const float listBottom = fbScrollView_->getPositionY() - listHeight;
        leaderboardBottom_->setAnchorPoint(engine::Vec2(0.5f, 1.f));
        leaderboardBottom_->setPositionY(listBottom);
    }
    for (engine::ui::Button* button : {leaderboardButton_, fbButton_, globalButton_}) {
        if (button) button->addTouchEventListener(this, toucheventselector(MenuScene::touchEvent));
    }
    // Both tabs are filled from what the manager already holds. Answers that arrive later refill
    // them through the two loaded callbacks.
    initFBLeaderboard();
    initGlobalLeaderboard();
    // A logged-in player starts on the friends tab. Otherwise the global tab is shown and the
    // friends tab cannot be touched until enableFBLeaderboard turns it on after a login.
    if (FacebookHelper::getInstance()->hasLoggedIntoFacebook()) {
        enableFBLeaderboard();
    } else {
        enableGlobalLeaderboard();
        if (fbButton_) {
            fbButton_->setEnabled(false);
            fbButton_->setBright(false);
        }
    }
}

// Fills one tab: the player's own row goes on a backing above the tab buttons, and the board's
// rows go into the list. It runs again when a board loads, so it begins by undoing what an earlier
// call put up.
void MenuScene::fillTab(engine::ui::ScrollView* list, bool facebook) {
    if (!list) return;
    LeaderBoardManager* boards = LeaderBoardManager::getInstance();
    const LeaderBoardManager::Rows& rows =
        facebook ? boards->getFBFriendsLBElementsVector() : boards->getFBGlobalLBElementsVector();
    const LeaderBoardManager::Rows& own =
        facebook ? boards->getPlayerFBFriendsLBElementsVector() : boards->getPlayerFBGlobalLBElementsVector();
    bool playerRowPlaced = false;
    engine::WeakPtr<engine::Sprite>& backingRef = facebook ? fbPlayerBacking_ : globalPlayerBacking_;
    // The manager keeps the row and it is used again below, so it is lifted off before the old
    // backing is removed with cleanup. Passing false leaves the row's own actions and callbacks
    // running.
    if (engine::Sprite* old = backingRef.get()) {
        if (FBLeaderBoardItem* row = own.empty() ? nullptr : own.front().get();
            row && row->getParent() == old)
            row->removeFromParentAndCleanup(false);
        old->removeFromParentAndCleanup(true);
        backingRef.reset();
    }
    if (!own.empty() && own.front() && leaderboardBottom_) {
        if (engine::Sprite* backing = engine::Sprite::create(FBConnectButton::kImage)) {
            // Just above the tabs, where the connect button stands for a player not on Facebook.
            backing->setAnchorPoint(engine::Vec2(0.5f, 0.f));
            backing->setPosition(leaderboardBottom_->getContentSize().width / 2, tabsTop() + kConnectGap);
            leaderboardBottom_->addChild(backing, 3);
            FBLeaderBoardItem* row = own.front().get();
            // Keeps the row alive between its old parent, which may be a backing on an earlier
            // menu, and its new one.
            engine::RefPtr<FBLeaderBoardItem> hold(row);
            if (row->getParent()) row->removeFromParentAndCleanup(false);
            row->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            row->setPosition(backing->getContentSize().width / 2, backing->getContentSize().height / 2);
            backing->addChild(row);
            backingRef = backing;
            playerRowPlaced = true;
        }
    }

    FBLeaderBoardItem::layOutRows(list, rows, playerRowPlaced ? 1 : 0);
    showTabBacking();
}

// Upper edge of the tab buttons in the bar's coordinates, from the friends tab's centre: at y 40
// and 60 high it gives 70. Without that button it is 0.
float MenuScene::tabsTop() const {
    return fbButton_ ? fbButton_->getPositionY() + fbButton_->getContentSize().height / 2 : 0.f;
}

void MenuScene::showTabBacking() {
    // The connect button takes the player's own row's place until the player is on Facebook.
    const engine::ui::Button* connect = connectButton_.get();
    const bool connectShown = connect && connect->isVisible();
    const bool fbShown = fbScrollView_ && fbScrollView_->isVisible();
    // At most one backing is visible, the one for the list in view, and neither is while the
    // connect button is up. Nothing updates this by itself, so the method has to be called after a
    // change of tab, backing or button.
    if (engine::Sprite* backing = fbPlayerBacking_.get()) backing->setVisible(fbShown && !connectShown);
    if (engine::Sprite* backing = globalPlayerBacking_.get()) backing->setVisible(!fbShown && !connectShown);
}

void MenuScene::initFBLeaderboard() {
    // A player who is not logged in has no friends board to fill, so the connect button goes up
    // instead.
    if (!FacebookHelper::getInstance()->hasLoggedIntoFacebook()) {
        createFBConnectBtn();
        return;
    }
    fillTab(fbScrollView_, true);
}

void MenuScene::initGlobalLeaderboard() {
    fillTab(globalScrollView_, false);
}

void MenuScene::createFBConnectBtn() {
    // One connect button per menu: a later call finds the first and returns, even when that one
    // has been hidden.
    if (!leaderboardBottom_ || connectButton_.get()) return;
    engine::ui::Button* button = FBConnectButton::create(this, toucheventselector(MenuScene::touchEvent));
    if (!button) return;
    button->setPosition(leaderboardBottom_->getContentSize().width / 2, tabsTop() + kConnectGap);
    // One level above the player's backing, which is added at 3 in the same place.
    leaderboardBottom_->addChild(button, 4);
    connectButton_ = button;
}

// The lists are switched before showTabBacking, which reads their visibility. The global tab is
// only dimmed and stays enabled, so a touch on it still switches back.
void MenuScene::enableFBLeaderboard() {
    if (fbScrollView_) fbScrollView_->setVisible(true);
    if (globalScrollView_) globalScrollView_->setVisible(false);
    showTabBacking();
    if (fbButton_) {
        fbButton_->setEnabled(true);
        fbButton_->setBright(true);
    }
    if (globalButton_) globalButton_->setBright(false);
}

void MenuScene::enableGlobalLeaderboard() {
    if (globalScrollView_) globalScrollView_->setVisible(true);
    if (fbScrollView_) fbScrollView_->setVisible(false);
    showTabBacking();
    if (globalButton_) {
        globalButton_->setEnabled(true);
        globalButton_->setBright(true);
    }
    // Only dimmed here, so a logged-in player can return to the friends tab. initLeaderboard does
    // the disabling for one who is not logged in.
    if (fbButton_) fbButton_->setBright(false);
}

void MenuScene::showLeaderboard() {
    if (!leaderboard_) return;
    playEffect(kPanelSound);
    const float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
    // The panel has two resting heights: 0 when lowered, and the visible height less the top gap
    // when raised.
    const float y = leaderboardRaised_ ? 0.f : visibleHeight - kLeaderboardTopGap;
    // A slide still under way is stopped and the flag below flips at once, not when the slide
    // ends, so a second touch sends the panel back from wherever it is.
    leaderboard_->stopAllActions();
    leaderboard_->runAction(
        engine::MoveTo::create(kLeaderboardSlideSeconds, engine::Vec2(leaderboard_->getPositionX(), y)));
    leaderboardRaised_ = !leaderboardRaised_;
}

void MenuScene::facebookLoginStatus(bool ok) {
    // Lifted before the result is looked at, or a failed login would leave the menu deaf to
    // touches.
    touchLock_ = false;
    if (!ok) return;
    enableFBLeaderboard();
    // The reward is paid once: the button goes now, not when the friends board comes (it may not).
    if (engine::ui::Button* connect = connectButton_.get()) connect->setVisible(false);
    showTabBacking();
    playEffect(kCoinSound);
    UserData* user = UserData::getInstance();
    user->setCoinCount(user->getCoinCount() + FacebookHelper::getInstance()->getFBLoginCoinReward());
    // The reward has to be in the cloud object before it is saved, or the save sends the old coins.
    user->writeDataToParseUserGameObject(false);
    ParseHelper* parse = ParseHelper::getInstance();
    parse->saveUserEventually();
    // The boards are requested again from saveUserObjectCallback and not here, so that request
    // waits for the save to answer.
    parse->saveUserObject(this, callfunc_selector(MenuScene::saveUserObjectCallback), nullptr);
}

void MenuScene::saveUserObjectCallback() {
    LeaderBoardManager* boards = LeaderBoardManager::getInstance();
    if (FacebookHelper::getInstance()->hasLoggedIntoFacebook()) boards->getFBFriendsLB();
    boards->getFBGlobalLB();
}

void MenuScene::fbLeaderboardLoaded() {
    // Hidden before the refill, because fillTab ends in showTabBacking, which keeps the player's
    // row out of sight while this button is visible.
    if (engine::ui::Button* connect = connectButton_.get()) connect->setVisible(false);
    initFBLeaderboard();
    showTabBacking();
}

void MenuScene::globalLeaderboardLoaded() {
    initGlobalLeaderboard();
}

// ---- leaving ------------------------------------------------------------------------------------------

void MenuScene::doScreenTransition(engine::Scene* scene) {
    if (!scene) return;
    engine::TransitionFade* fade =
        engine::TransitionFade::create(kTransitionSeconds, scene, engine::Color3B(0, 255, 255));
    // If the fade cannot be made, the scene is switched directly and the player still gets there.
    engine::Director::getInstance()->replaceScene(fade ? static_cast<engine::Scene*>(fade) : scene);
}

// Takes the menu out of service and starts the change of scene. The flag comes first: the menu can
// still be on screen during the fade, and a touch or HUD call in that time must not start a second
// departure.
void MenuScene::leaveFor(engine::Scene* scene) {
    leaving_ = true;
    engine::AudioEngine::getInstance()->stopBackgroundMusic();
    removeAllDependencies();
    doScreenTransition(scene);
}

// The rows belong to the leaderboard manager and outlive this menu. Emptying the lists takes the
// rows off them before the next screen, perhaps another menu, wants to place them.
void MenuScene::removeAllDependencies() {
    LeaderBoardManager::getInstance()->releaseScreen(this);
    for (engine::ui::ScrollView* list : {fbScrollView_, globalScrollView_}) {
        if (list) list->removeAllChildren();
    }
    // Only the references are dropped, not the nodes, which go with the menu's tree. Code that
    // reads them from here on finds null and skips its work.
    connectButton_.reset();
    fbPlayerBacking_.reset();
    globalPlayerBacking_.reset();
}

PauseScreen* MenuScene::getPauseScreen() const {
    return pauseScreen_.get();
}
