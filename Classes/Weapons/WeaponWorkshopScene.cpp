// The weapon workshop. Sections: creation and layout · a page's look · forging, upgrading, equipping ·
// pages and arrows · lessons · leaving.

#include "Weapons/WeaponWorkshopScene.h"

#include <string>
#include <vector>

#include "Menus/MenuScene.h"
#include "Objectives/Tutorial.h"
#include "Objectives/TutorialManager.h"
#include "Player/UserData.h"
#include "Weapons/Weapon.h"
#include "Weapons/WeaponManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Helper.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Text.h"

namespace {

constexpr const char* kButtonSound = "SFX/buttonPress.wav";
constexpr const char* kForgeSound = "SFX/equipBtn.wav";
constexpr const char* kUpgradeSound = "Sounds/Quest/sword3.wav";

// The layout is drawn for a screen 1,136 points tall and 768 wide.
constexpr float kDesignHeight = 1136.f;
constexpr float kPageWidth = 768.f;
// The cost picture's row may not be wider than this; a longer one is drawn smaller.
constexpr float kWidestCostRow = 640.f;
// Width reckoned for one kind of Materia in the cost row. Six kinds make 600 and fit under the 640
// limit; seven make 700 and are drawn at about 0.91, eight make 800 and are drawn at 0.8.
constexpr float kCostStep = 100.f;
// The cost row's middle under the line above it.
constexpr float kCostDrop = 50.f;
// Lessons over everything on the page.
constexpr int kTutorialZ = 50;
const engine::Color3B kUnforgedTint(50, 50, 50);

// Runs in step with `kLessonFlags` and `pending_`: one slot number indexes all three, so a lesson
// added or moved here must be added or moved there too.
constexpr TutorialID kLessons[4] = {kTutorialWorkshopCraft, kTutorialWorkshopUpgrade,
                                    kTutorialUpgradeAvailable, kTutorialUpgradeDone};
constexpr const char* kLessonFlags[4] = {
    WeaponWorkshopScene::kForgeableFlag, WeaponWorkshopScene::kForgedFlag,
    WeaponWorkshopScene::kUpgradeableFlag, WeaponWorkshopScene::kUpgradedFlag};

// The panel's count labels by Materia kind (the weapon's field order).
constexpr const char* kCountNames[Weapon::kMateriaKindCount] = {
    "copperCount", "silverCount", "goldCount", "platinumCount",
    "earthCount",  "fireCount",   "windCount", "waterCount",
};

// Turns a lesson id into its slot. An id outside the list gives -1, which callers must rule out
// before indexing.
int lessonSlot(TutorialID id) {
    for (int i = 0; i < 4; ++i) {
        if (kLessons[i] == id) return i;
    }
    return -1;
}

// A null root gives null instead of a search, so lookups can be chained: without the HUD its count
// labels simply come out null, and the code that uses them tests for that.
template <typename T>
T* seekChild(engine::Node* root, const std::string& name) {
    return root ? engine::ui::Helper::seekWidgetOfType<T>(root, name, WeaponWorkshopScene::kLayoutFile)
                : nullptr;
}

void playEffect(const char* sound) {
    engine::AudioEngine::getInstance()->playEffect(sound);
}

void setShown(engine::Node* node, bool shown) {
    if (node) node->setVisible(shown);
}

// Touch and look are set together, so a button that ignores presses is also drawn as disabled. A
// null button is skipped, since a layout may lack it.
void enable(engine::ui::Button* button, bool on) {
    if (!button) return;
    button->setEnabled(on);
    button->setBright(on);
}

// The right edge of a node in its parent's space.
float rightEdgeOf(const engine::Node* node) {
    // The anchor's share of the width lies left of the position, the rest right of it. At x 100
    // with anchor 0.5, width 80 and scale 1, the edge is 100 + 0.5 * 80 = 140.
    const engine::Size size = node->getContentSize();
    return node->getPositionX() + (1.f - node->getAnchorPoint().x) * size.width * node->getScaleX();
}

// Puts `icon` `gap` points right of `text`, level with it.
void placeBeside(engine::Node* icon, const engine::Node* text, float gap) {
    if (!icon || !text) return;
    // The icon's own anchor is added back so that its left edge, not its anchor, lands at the gap.
    // With the text ending at 140, a gap of 10 and a centred icon 40 wide, x becomes 140 + 10 + 20
    // = 170.
    const float left = rightEdgeOf(text) + gap;
    icon->setPosition(left + icon->getAnchorPoint().x * icon->getContentSize().width * icon->getScaleX(),
                      text->getPositionY());
}

}  // namespace

// ---- creation and layout --------------------------------------------------------------------------

engine::Scene* WeaponWorkshopScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        if (WeaponWorkshopScene* workshop = create()) scene->addChild(workshop);
    }
    return scene;
}

WeaponWorkshopScene* WeaponWorkshopScene::create() {
    return engine::createAutoreleased<WeaponWorkshopScene>([](WeaponWorkshopScene* w) { return w->init(); });
}

bool WeaponWorkshopScene::init() {
    if (!engine::Layer::init()) return false;
    // Must come before the layout is built: `initBGElements` ends by offering the first page's
    // lesson, and that reads `pending_`.
    initTutorialConditions();
    initBGElements();
    return true;
}

void WeaponWorkshopScene::initTutorialConditions() {
    engine::StoredSettings* settings = engine::StoredSettings::getInstance();
    // A flag that was never stored reads as true, so a new player has all four lessons still to
    // come.
    for (int i = 0; i < 4; ++i) pending_[i] = settings->getBoolForKey(kLessonFlags[i], true);
}

void WeaponWorkshopScene::initBGElements() {
    // Factor for vertical positions: 1 on a screen 1,136 points tall, 1.25 on one of 1,420. It has
    // to be set before the pages are filled, because they use it too.
    yRatio_ = engine::Director::getInstance()->getVisibleSize().height / kDesignHeight;
    root_ = engine::ui::LayoutLoader::createNode(kLayoutFile);
    if (!root_) {
        ENGINE_LOG_ERROR("WeaponWorkshopScene: %s could not be loaded; the workshop is empty", kLayoutFile);
        // An empty node stands in for the layout, so the steps below still run and find no widgets
        // to work on.
        root_ = engine::Node::create();
        if (!root_) return;
    }
    addChild(root_);

    hud_ = seekChild<engine::ui::Widget>(root_, "HUD");
    leftButton_ = seekChild<engine::ui::Button>(root_, "leftButton");
    rightButton_ = seekChild<engine::ui::Button>(root_, "rightButton");
    pageView_ = seekChild<engine::ui::PageView>(root_, "weaponPageView");
    for (int kind = 0; kind < Weapon::kMateriaKindCount; ++kind)
        counts_[static_cast<size_t>(kind)] = seekChild<engine::ui::Text>(hud_, kCountNames[kind]);
    backButton_ = seekChild<engine::ui::Button>(hud_, "backButton");
    // These buttons and those on the pages share one listener, which tells them apart by widget
    // name; renaming one in the layout means changing `touchEvent` as well.
    for (engine::ui::Button* button : {backButton_, leftButton_, rightButton_}) {
        if (button) button->addTouchEventListener(this, toucheventselector(WeaponWorkshopScene::touchEvent));
    }

    // Filling the pages draws each weapon in turn and leaves `displayed_` at the last one drawn,
    // so the dagger is put on display again right after. The HUD must already be looked up, as its
    // height decides the height of the page view.
    initWeaponPageView();
    setDisplayDataForWeapon(WeaponManager::getInstance()->getWeaponWithID(kWeaponDagger));
    setMateriaDisplayOnHUD();

    // Drawn for 1,136 points: every part keeps its share of a taller or shorter screen.
    for (engine::Node* child : root_->getChildren()) child->setPositionY(child->getPositionY() * yRatio_);
    // Moving the backdrop is not enough on a screen of another height; it is stretched by the same
    // factor as the positions.
    if (engine::Node* backdrop = root_->getChildByName("background")) backdrop->setScaleY(yRatio_);

    // The first page is there from the start, not turned to: its arrows and its lesson come now.
    updateArrows();
    // Needs `displayed_` and the current page index to be set already, since a lesson is offered
    // only when the two agree.
    offerPageTutorial();
}

void WeaponWorkshopScene::initWeaponPageView() {
    if (!pageView_) return;
    pageView_->setUsingCustomScrollThreshold(true);
    pageView_->setCustomScrollThreshold(kPageThreshold);
    pageView_->addEventListener(this, pagevieweventselector(WeaponWorkshopScene::pageViewEvent));
    const float visibleHeight = engine::Director::getInstance()->getVisibleSize().height;
    // The pages get the height the HUD leaves free, measured as drawn, scale included. Without a
    // HUD they take the whole screen height.
    const float hudHeight = hud_ ? hud_->getContentSize().height * hud_->getScaleY() : 0.f;
    pageView_->setContentSize(engine::Size(kPageWidth, visibleHeight - hudHeight));

    // Surplus pages go from the end, so the remaining ones keep their index. Page N has to stay
    // the page of weapon N, because the index is used as the weapon id throughout.
    while (pageView_->getPages().size() > static_cast<size_t>(kWeaponCount))
        pageView_->removePageAtIndex(static_cast<ssize_t>(pageView_->getPages().size()) - 1);
    if (pageView_->getPages().size() < static_cast<size_t>(kWeaponCount))
        ENGINE_LOG_ERROR("WeaponWorkshopScene: %s has %zu weapon pages of %d; the rest cannot be shown",
                         kLayoutFile, pageView_->getPages().size(), kWeaponCount);

    WeaponManager* manager = WeaponManager::getInstance();
    for (int id = 0; id < kWeaponCount; ++id) {
        engine::ui::Widget* page = pageView_->getItem(id);
        if (!page) break;
        lookUpPage(id, page);
        Page& widgets = pages_[static_cast<size_t>(id)];
        for (engine::ui::Button* button : {widgets.upgradeButton, widgets.equipButton}) {
            if (button)
                button->addTouchEventListener(this, toucheventselector(WeaponWorkshopScene::touchEvent));
        }
        // Done before the weapon is drawn: `setDisplayDataForWeapon` places the next-upgrade text
        // and the cost relative to the upgrade button. Scaling afterwards would move those parts a
        // second time and stretch their distance from the button.
        for (engine::Node* child : page->getChildren()) child->setPositionY(child->getPositionY() * yRatio_);

        Weapon* weapon = manager->getWeaponWithID(static_cast<Weapons>(id));
        if (!weapon) {
            // No tuning data for it: a page with nothing to do.
            enable(widgets.upgradeButton, false);
            enable(widgets.equipButton, false);
            continue;
        }
        if (widgets.name) widgets.name->setString(weapon->getWeaponName());
        if (widgets.description) widgets.description->setString(weapon->getWeaponDescription());
        // Picture numbers start at 1 while ids start at 0, so weapon 0 uses picture 1.
        if (widgets.image) widgets.image->loadTexture(engine::stringFormat(kWeaponImageFormat, id + 1));
        if (widgets.currentDPS)
            widgets.currentDPS->setString(engine::stringFormat("%d", weapon->getWeaponDPS()));
        // Every page is drawn up front, so a neighbour sliding into view already looks right; it
        // is drawn again when it becomes the current page.
        setDisplayDataForWeapon(weapon);
    }
    pageView_->setCurrentPageIndex(0);
}

void WeaponWorkshopScene::lookUpPage(int id, engine::ui::Widget* page) {
    // The search starts at the page and not at the layout's root, because every page uses the same
    // widget names. Level mark 1 is kept at index 0.
    Page& p = pages_[static_cast<size_t>(id)];
    p.page = page;
    p.name = seekChild<engine::ui::Text>(page, "weaponName");
    p.description = seekChild<engine::ui::Text>(page, "weaponDescription");
    p.image = seekChild<engine::ui::ImageView>(page, "weaponImage");
    p.currentDPS = seekChild<engine::ui::Text>(page, "currentDPS");
    p.damageIcon = seekChild<engine::ui::Widget>(page, "damageIcon");
    p.upgradeBar = seekChild<engine::ui::Widget>(page, "upgradeBar");
    for (int mark = 1; mark <= 3; ++mark)
        p.levelMarks[static_cast<size_t>(mark - 1)] =
            seekChild<engine::ui::Widget>(p.upgradeBar, engine::stringFormat("upgradeLevel%d", mark));
    p.nextUpgrade = seekChild<engine::ui::Text>(page, "nextUpgrade");
    p.nextUpgradeDamageIcon = seekChild<engine::ui::Widget>(page, "nextUpgradeDamageIcon");
    p.costHolder = seekChild<engine::ui::Widget>(page, "nextUpgradeMateriaHolder");
    p.upgradeButton = seekChild<engine::ui::Button>(page, "upgradeButton");
    p.equipButton = seekChild<engine::ui::Button>(page, "equipButton");
}

const WeaponWorkshopScene::Page& WeaponWorkshopScene::getPage(int id) const {
    // An id outside the catalogue gets this shared empty page, so a reference can be returned
    // without reading outside `pages_`.
    static const Page kNone;
    return isWeaponId(id) ? pages_[static_cast<size_t>(id)] : kNone;
}

int WeaponWorkshopScene::getCurrentPage() const {
    return pageView_ ? static_cast<int>(pageView_->getCurrentPageIndex()) : 0;
}

engine::Node* WeaponWorkshopScene::getCostPicture(int id) const {
    const Page& page = getPage(id);
    return page.costHolder ? page.costHolder->getChildByName(kCostPictureName) : nullptr;
}

engine::ui::Text* WeaponWorkshopScene::getMateriaCount(int kind) const {
    return kind >= 0 && kind < Weapon::kMateriaKindCount ? counts_[static_cast<size_t>(kind)] : nullptr;
}

void WeaponWorkshopScene::setMateriaDisplayOnHUD() {
    // The counts are a snapshot of what the player owns, not a live view, so this has to be called
    // again after Materia is spent.
    for (int kind = 0; kind < Weapon::kMateriaKindCount; ++kind) {
        if (engine::ui::Text* count = counts_[static_cast<size_t>(kind)])
            count->setString(
                engine::stringFormat("%d", Weapon::getOwnedMateria(static_cast<Weapon::MateriaKind>(kind))));
    }
}

// ---- a page's look ------------------------------------------------------------------------------------

void WeaponWorkshopScene::setDisplayDataForWeapon(Weapon* weapon) {
    // The id is used as an index into `pages_`, hence the range check. On a refusal `displayed_`
    // keeps the earlier weapon, which is why `offerPageTutorial` compares it with the current
    // page.
    if (!weapon || !isWeaponId(weapon->getWeaponID())) return;
    // Set before anything is drawn, because `setUpgradeLevel` below takes its page from
    // `displayed_` and not from an argument.
    displayed_ = weapon;
    const Page& p = pages_[static_cast<size_t>(weapon->getWeaponID())];
    const int level = weapon->getWeaponUpgradedLevel();

    if (p.currentDPS) {
        // The text goes in before the icon is placed: the icon sits at the text's right edge,
        // which moves with the number of digits.
        p.currentDPS->setString(engine::stringFormat("%d", weapon->getWeaponDPS()));
        placeBeside(p.damageIcon, p.currentDPS, kIconGap);
    }
    setUpgradeLevel(level);

    WeaponManager* manager = WeaponManager::getInstance();
    const bool available = weapon->isMateriaAvailableToUpgrade();
    float costY = 0.f;
    if (weapon->getIsWeaponForged()) {
        if (p.image) p.image->setColor(engine::Color3B::WHITE);
        if (p.equipButton) {
            // The weapon in hand: the one forged or equipped last in this run, else the record's.
            const Weapon* equipped = manager->getEquippedWeapon();
            const int inHand = equipped ? static_cast<int>(equipped->getWeaponID())
                                        : static_cast<int>(UserData::getInstance()->getWeaponEquipped());
            // With nothing equipped in this run, the record may hold a number that is no weapon
            // id; the button then keeps the title it has.
            if (equipped || isWeaponId(inHand))
                p.equipButton->setTitleText(inHand == weapon->getWeaponID() ? kEquippedTitle : kEquipTitle);
        }
        enable(p.equipButton, true);
        if (p.upgradeButton) p.upgradeButton->setTitleText(kUpgradeTitle);
        if (p.nextUpgrade && p.upgradeButton) {
            p.nextUpgrade->setVisible(true);
            p.nextUpgrade->setPosition(p.upgradeButton->getPositionX(),
                                       p.upgradeButton->getPositionY() - kNextUpgradeDrop);
            // A forged weapon stacks button, next-upgrade text and cost downwards, so the cost
            // hangs from the text and not from the button.
            costY = p.nextUpgrade->getPositionY() - kCostDrop;
        }
        // At the top level there is no next damage to show, so the icon is hidden and the button
        // stays disabled however much Materia is owned.
        if (level >= Weapon::kMaxUpgradeLevel) {
            enable(p.upgradeButton, false);
            setShown(p.nextUpgradeDamageIcon, false);
            if (p.nextUpgrade) p.nextUpgrade->setString(kFullyUpgraded);
        } else {
            const std::vector<int> damage = weapon->getWeaponUpgradeDPS();
            // The damage list is indexed by level, so a weapon at level 1 shows entry 2. If the
            // list is too short for that, 1 is shown instead of reading past its end.
            const size_t next = static_cast<size_t>(level + 1);
            if (p.nextUpgrade)
                p.nextUpgrade->setString(
                    engine::stringFormat(kNextUpgradeFormat, next < damage.size() ? damage[next] : 1));
            setShown(p.nextUpgradeDamageIcon, true);
            placeBeside(p.nextUpgradeDamageIcon, p.nextUpgrade, kIconGap);
            enable(p.upgradeButton, available);
        }
    } else {
        if (p.image) p.image->setColor(kUnforgedTint);
        setShown(p.nextUpgrade, false);
        setShown(p.nextUpgradeDamageIcon, false);
        if (p.equipButton) p.equipButton->setTitleText(kEquipTitle);
        enable(p.equipButton, false);
        if (p.upgradeButton) {
            p.upgradeButton->setTitleText(kForgeTitle);
            const engine::Size size = p.upgradeButton->getContentSize();
            // Measures from the button's lower edge. With the button at y 300, anchor 0.5, height
            // 80 and scale 1, the cost goes to 300 - (40 + 50) = 210.
            costY = p.upgradeButton->getPositionY() -
                    (p.upgradeButton->getAnchorPoint().y * size.height + kCostDrop) *
                        p.upgradeButton->getScaleY();
        }
        enable(p.upgradeButton, available);
    }

    if (!p.costHolder) return;
    // This method runs again on every page turn and purchase, so the old picture goes first;
    // otherwise the cost rows would pile up on each other.
    p.costHolder->removeAllChildren();
    if (p.upgradeButton) p.costHolder->setPosition(p.upgradeButton->getPositionX(), costY);
    const int row = weapon->getNextCostRow();
    // A negative row means there is no next cost, and the holder just emptied stays empty.
    if (row < 0) return;
    engine::Node* cost = weapon->getSpriteOfMateriaNeededToUpgrade(row);
    if (!cost) return;
    // `getCostPicture` finds the picture by this name.
    cost->setName(kCostPictureName);
    p.costHolder->addChild(cost);
    // The costliest weapons take every kind: their row is drawn smaller to stay on the page.
    int kinds = 0;
    for (int kind = 0; kind < Weapon::kMateriaKindCount; ++kind)
        kinds += weapon->getCost(static_cast<Weapon::MateriaKind>(kind), row) >= 1 ? 1 : 0;
    const float width = kCostStep * static_cast<float>(kinds);
    // The scale is set in both cases because the holder is reused: a row shrunk for one level must
    // return to full size if the next level takes fewer kinds.
    p.costHolder->setScale(width > kWidestCostRow ? kWidestCostRow / width : 1.f);
}

void WeaponWorkshopScene::setUpgradeLevel(int level) {
    if (!displayed_ || !isWeaponId(displayed_->getWeaponID())) return;
    const Page& p = pages_[static_cast<size_t>(displayed_->getWeaponID())];
    // Marks above the level are hidden as well as those up to it shown, so level 2 gives marks 1
    // and 2 and hides 3, whatever was shown before.
    for (int mark = 1; mark <= 3; ++mark)
        setShown(p.levelMarks[static_cast<size_t>(mark - 1)], mark <= level);
}

// ---- forging, upgrading, equipping ------------------------------------------------------------------

void WeaponWorkshopScene::upgradeWeapon() {
    // One button serves both steps: it forges an unforged weapon and raises a forged one. Each
    // refusal returns before the redraw and the save at the end.
    Weapon* weapon = displayed_;
    if (!weapon) return;
    WeaponManager* manager = WeaponManager::getInstance();
    if (!weapon->getIsWeaponForged()) {
        // Forging pays and puts the new weapon in hand.
        if (!manager->forgeWeapon(weapon)) return;
        playEffect(kForgeSound);
        checkShowTutorial(kTutorialWorkshopUpgrade);
    } else if (weapon->getWeaponUpgradedLevel() < Weapon::kMaxUpgradeLevel) {
        // Asked before the sound is played, so an upgrade the player cannot pay for stays silent.
        if (!weapon->isMateriaAvailableToUpgrade()) return;
        playEffect(kUpgradeSound);
        if (!manager->upgradeWeapon(weapon)) return;
        checkShowTutorial(kTutorialUpgradeDone);
    } else {
        return;
    }
    // The manager has taken the payment by now, so the counts and the page are read afresh. The
    // save is made here because `forgeWeapon` and `upgradeWeapon` leave it to their caller.
    setMateriaDisplayOnHUD();
    setDisplayDataForWeapon(weapon);
    manager->saveWeaponsData();
}

void WeaponWorkshopScene::equipWeapon() {
    Weapon* weapon = displayed_;
    // Only a forged weapon goes in hand (its button is disabled until then).
    if (!weapon || !weapon->getIsWeaponForged()) return;
    // Unlike forging and upgrading, this call saves by itself, so no save follows.
    WeaponManager::getInstance()->equipWeapon(weapon);
    const Page& p = pages_[static_cast<size_t>(weapon->getWeaponID())];
    // Only this page's title changes at once. The page of the weapon equipped before gets its new
    // title when it is next turned to and drawn again.
    if (p.equipButton) p.equipButton->setTitleText(kEquippedTitle);
}

// ---- pages and arrows ---------------------------------------------------------------------------------

void WeaponWorkshopScene::touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type) {
    // A press counts once, when the finger lifts on the button. After `leaving_` is set further
    // presses are dropped, so a second tap cannot build another menu.
    if (type != engine::ui::Widget::TouchEventType::ENDED || leaving_) return;
    auto* widget = dynamic_cast<engine::ui::Widget*>(sender);
    if (!widget) return;
    // Going back may drop the workshop's last reference mid-call.
    engine::RefPtr<WeaponWorkshopScene> keep(this);
    playEffect(kButtonSound);
    const std::string& name = widget->getName();
    if (name == "backButton") {
        backToMenu();
    } else if (name == "leftButton") {
        // This only starts the scroll; the weapon on display changes later, in `pageViewEvent`.
        if (pageView_ && pageView_->getCurrentPageIndex() > 0)
            pageView_->scrollToPage(pageView_->getCurrentPageIndex() - 1);
    } else if (name == "rightButton") {
        if (pageView_ && pageView_->getCurrentPageIndex() < kWeaponCount - 1)
            pageView_->scrollToPage(pageView_->getCurrentPageIndex() + 1);
    } else if (name == "equipButton" || name == "upgradeButton") {
        // Only the buttons of the weapon on display act; one on a page sliding away does not.
        if (!displayed_) return;
        // Buttons on different pages share a name, so the sender is compared by pointer with those
        // of the displayed weapon's page.
        const Page& p = pages_[static_cast<size_t>(displayed_->getWeaponID())];
        if (widget == p.equipButton) equipWeapon();
        if (widget == p.upgradeButton) upgradeWeapon();
    }
}

void WeaponWorkshopScene::pageViewEvent(engine::Ref*, engine::ui::PageView::EventType) {
    if (!pageView_) return;
    const int page = static_cast<int>(pageView_->getCurrentPageIndex());
    // The order matters: the weapon of the new page becomes `displayed_` first, because the lesson
    // offered last is chosen from it.
    setDisplayDataForWeapon(WeaponManager::getInstance()->getWeaponWithID(static_cast<Weapons>(page)));
    updateArrows();
    offerPageTutorial();
}

void WeaponWorkshopScene::updateArrows() {
    const int page = getCurrentPage();
    // The left arrow is hidden on the first page and the right one on the last, matching the
    // limits in `touchEvent`.
    setShown(leftButton_, page > 0);
    setShown(rightButton_, page < kWeaponCount - 1);
}

// ---- lessons ------------------------------------------------------------------------------------------

void WeaponWorkshopScene::offerPageTutorial() {
    const Weapon* weapon = displayed_;
    if (!weapon || static_cast<int>(weapon->getWeaponID()) != getCurrentPage()) return;
    if (!weapon->isMateriaAvailableToUpgrade()) return;
    // The same test, enough Materia for the next step, leads to the crafting lesson for an
    // unforged weapon and to the upgrade lesson for a forged one.
    checkShowTutorial(weapon->getIsWeaponForged() ? kTutorialUpgradeAvailable : kTutorialWorkshopCraft);
}

bool WeaponWorkshopScene::isTutorialPending(TutorialID id) const {
    const int slot = lessonSlot(id);
    return slot >= 0 && pending_[static_cast<size_t>(slot)];
}

void WeaponWorkshopScene::checkShowTutorial(TutorialID id) {
    const int slot = lessonSlot(id);
    if (slot < 0 || !pending_[static_cast<size_t>(slot)]) return;
    // One lesson at a time; the other waits for its next chance.
    if (Tutorial* open = tutorial_.get(); open && open->getParent()) return;
    // Cleared both in memory and in the stored settings, so the lesson is not offered again in
    // this visit or a later one.
    pending_[static_cast<size_t>(slot)] = false;
    engine::StoredSettings::getInstance()->setBoolForKey(kLessonFlags[slot], false);
    Tutorial* overlay = TutorialManager::getInstance()->getTutorialForID(id);
    if (!overlay) return;
    overlay->tutorialCallbackFunc(this, callfuncN_selector(WeaponWorkshopScene::tutorialDismissed));
    // Remembered so that the check above can see whether a lesson is still open; one that has been
    // taken off its parent no longer blocks the next.
    tutorial_ = overlay;
    addChild(overlay, kTutorialZ);
}

// Nothing to undo here: an open lesson is recognised by its parent, not by a flag that would need
// clearing.
void WeaponWorkshopScene::tutorialDismissed(engine::Node*) {}

Tutorial* WeaponWorkshopScene::getTutorial() const {
    return tutorial_.get();
}

// ---- leaving ------------------------------------------------------------------------------------------

void WeaponWorkshopScene::backToMenu() {
    // The menu is built before anything else changes, so if that fails the workshop stays on
    // screen and keeps answering touches.
    engine::Scene* menu = MenuScene::createScene();
    if (!menu) {
        ENGINE_LOG_ERROR("WeaponWorkshopScene: the main menu could not be built");
        return;
    }
    // Set before the scene is replaced, so touches that still arrive during the change are
    // ignored.
    leaving_ = true;
    engine::Director::getInstance()->replaceScene(menu);
}
