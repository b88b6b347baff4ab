/*
 * Builds a sliding weapon tray at the bottom of the screen and turns touches on it into a weapon
 * choice or an open or close movement. Setup makes one entry per weapon id, but the scrolling row
 * shows only the possessed ones. A touch is noted when it begins and judged when it ends: a weapon
 * hit is tried first, then the toggle. The open or closed state changes as a movement starts,
 * while a separate flag blocks further toggles by touch until it ends. A choice is marked in the
 * tray before the registered callback hears of it.
 */
#include "Quest/ToolBox.h"

#include "Weapons/WeaponManager.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseElasticOut.h"
#include "engine/actions/EaseSineIn.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/ScrollView.h"

namespace {
constexpr float kTabScale = 1.2f;
constexpr float kTabY = 225.f;
constexpr float kClosePeriod = 4.f;
// Marks the tray's own movement, so that it can be stopped without touching other actions.
constexpr int kMoveTag = 0x70B0;

// Pairs compared by x first, and by y only when the x values are equal.
bool lessThan(const engine::Vec2& a, const engine::Vec2& b) {
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}
}  // namespace

ToolBox* ToolBox::create() {
    return engine::createAutoreleased<ToolBox>([](ToolBox* t) { return t->initToolBox(); });
}

ToolBox::~ToolBox() {
    // The listener's callbacks hold a bare pointer to this tray, so it must not stay registered
    // after the tray is gone.
    if (listener_ && listener_->isRegistered())
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener_.get());
}

bool ToolBox::initToolBox() {
    // The atlas has to be loaded first, since the holder and tab are looked up by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    if (!initWithSpriteFrameName(kHolderFrame)) return false;

    WeaponManager* manager = WeaponManager::getInstance();
    for (int id = 0; id < kWeaponCount; ++id) {
        const auto weapon = static_cast<Weapons>(id);
        // Without a manager or a record the weapon is shown at level 0; without a manager none
        // counts as possessed.
        const Weapon* record = manager ? manager->getWeaponWithID(weapon) : nullptr;
        TrayWeapon* tray = TrayWeapon::create(weapon, record ? record->getWeaponUpgradedLevel() : 0);
        if (!tray) continue;
        tray->setIsPossessed(manager && manager->isWeaponForged(weapon));
        // The slot number is the weapon id, which getTrayWeapon() relies on. A weapon that could
        // not be made leaves its slot null, so loops over weapons_ test for that.
        weapons_[static_cast<size_t>(id)] = tray;
    }

    const engine::Size& size = getContentSize();
    setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
    // Lowers the tray until about kShownWhenShut of it is left in view. The distance is cut to a
    // whole number: a height of 300.5 with 60 shown gives -240.
    shutY_ = -static_cast<float>(static_cast<int>(size.height - kShownWhenShut));
    setPosition(size.width * 0.5f, shutY_);

    tab_ = engine::Sprite::createWithSpriteFrameName(kTabFrame);
    if (tab_) {
        tab_->setScale(kTabScale);
        tab_->setAnchorPoint(engine::Vec2::ANCHOR_MIDDLE_BOTTOM);
        tab_->setPosition(size.width * 0.5f, kTabY);
        tab_->setFlippedY(true);
        addChild(tab_);
    }
    // Needs weapons_ filled and their possession set, as the row is laid out from both.
    buildRow();
    registerTouches();
    return true;
}

void ToolBox::buildRow() {
    row_ = engine::ui::ScrollView::create();
    if (!row_) return;
    row_->setContentSize(engine::Size(kRowWidth, kRowHeight));
    row_->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    row_->setPosition(kRowX, kRowY);
    row_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    row_->setBounceEnabled(false);
    row_->setInertiaScrollEnabled(true);
    // Lets touches that begin on the row reach the tray's listener too, which is how a weapon in
    // the row gets picked.
    row_->setSwallowTouches(false);
    row_->setClippingEnabled(true);
    float x = kWeaponGap;
    float width = kWeaponGap;
    for (const auto& weapon : weapons_) {
        // Skipped weapons take no space. With a gap of 10 and widths 100 and 120, the two shown
        // stand at 10 and 120 and the content is 250 wide, closing gap included.
        if (!weapon || !weapon->getIsPossessed()) continue;
        weapon->setPosition(x, 0.f);
        row_->addChild(weapon.get());
        const float w = weapon->getContentSize().width;
        x += w + kWeaponGap;
        width += w + kWeaponGap;
    }
    rowContentWidth_ = width;
    row_->setInnerContainerSize(engine::Size(width, kRowHeight));
    addChild(row_);
}

void ToolBox::registerTouches() {
    listener_ = engine::EventListenerTouchOneByOne::createSwallowing(
        [this](engine::Touch* t) { return touchBegan(t); }, [this](engine::Touch* t) { touchEnded(t); });
    if (!listener_) return;
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener_.get(), this);
}

// The bounding box is in the parent's coordinates, so the touch is converted there for the test,
// while the start point is kept in the tray's own. Returning true claims the touch and leads to
// touchEnded().
bool ToolBox::touchBegan(engine::Touch* touch) {
    const engine::Node* parent = getParent();
    if (!parent || !isVisible()) return false;
    if (!getBoundingBox().containsPoint(parent->convertToNodeSpace(touch->getLocation()))) return false;
    touchStart_ = convertToNodeSpace(touch->getLocation());
    rowAtTouchStart_ = row_ ? row_->getInnerContainerPosition() : engine::Vec2::ZERO;
    return true;
}

engine::Rect ToolBox::getWeaponRectInTray(const TrayWeapon* weapon) const {
    if (!weapon || !weapon->getIsPossessed() || !row_) return engine::Rect();
    // Adds the row's place, its scroll offset and the weapon's place within it: 40 - 100 + 120
    // puts the left edge at 60. The result is in tray coordinates, like the touch point it is
    // compared with.
    const engine::Vec2 at = row_->getPosition() + row_->getInnerContainerPosition() + weapon->getPosition();
    return engine::Rect(at, weapon->getContentSize());
}

void ToolBox::touchEnded(engine::Touch* touch) {
    const engine::Vec2 end = convertToNodeSpace(touch->getLocation());
    TrayWeapon* hit = nullptr;
    for (const auto& weapon : weapons_) {
        if (weapon && weapon->getIsPossessed() && getWeaponRectInTray(weapon.get()).containsPoint(end))
            hit = weapon.get();
    }
    const engine::Vec2 moved = touchStart_ - end;
    if (hit && lessThan(engine::Vec2(-kTapSlop, -kTapSlop), moved) &&
        lessThan(moved, engine::Vec2(kTapSlop, kTapSlop))) {
        // A pick returns at once, so the same touch cannot also toggle the tray.
        selectWeapon(hit->getWeaponType());
        return;
    }
    // A changed scroll offset means the finger was moving the row, and lifting it must not open or
    // close the tray.
    const bool scrolled = row_ && !(row_->getInnerContainerPosition() == rowAtTouchStart_);
    if (!scrolled && !moving_ && end.y > kTabBandY) {
        engine::AudioEngine::getInstance()->playEffect(kToggleSound);
        if (state_ == kTrayStateClosed) {
            openTray();
        } else {
            closeTray();
        }
    }
}

void ToolBox::moveTo(float y, bool opening) {
    // Stopping the earlier movement also drops its closing call, which would otherwise clear
    // moving_ while the new one is still under way.
    stopActionByTag(kMoveTag);
    engine::MoveTo* move = engine::MoveTo::create(kTravelSeconds, engine::Vec2(getPositionX(), y));
    engine::ActionInterval* eased =
        opening ? static_cast<engine::ActionInterval*>(engine::EaseSineIn::create(move))
                : engine::EaseElasticOut::create(move, kClosePeriod);
    engine::Action* action =
        engine::Sequence::create(eased, engine::CallFunc::create([this] { movementDone(); }), nullptr);
    if (!action) return;
    action->setTag(kMoveTag);
    runAction(action);
}

void ToolBox::openTray() {
    if (tab_) tab_->setFlippedY(false);
    // To the open place rather than by a distance: a movement cut short by the next one never leaves
    // the tray astray.
    moveTo(getOpenY(), true);
    state_ = kTrayStateOpen;
    moving_ = true;
}

// Mirrors openTray(): the state says closed from the first moment, and moving_ stays set until
// movementDone().
void ToolBox::closeTray() {
    if (tab_) tab_->setFlippedY(true);
    moveTo(shutY_, false);
    state_ = kTrayStateClosed;
    moving_ = true;
}

void ToolBox::movementDone() {
    moving_ = false;
}

void ToolBox::setWeaponSelectbackFunc(engine::Ref* target, engine::SEL_CallFuncN selector) {
    selected_ = engine::CallbackPair<engine::SEL_CallFuncN>(target, selector);
}

// Clears the mark on the other weapons as it sets the new one, so at most one is selected. This
// happens before the callback, which can therefore already read the new choice from the tray.
void ToolBox::selectWeapon(Weapons weapon) {
    for (const auto& tray : weapons_)
        if (tray) tray->setWeaponSelected(tray->getWeaponType() == weapon);
    TrayWeapon* chosen = getTrayWeapon(weapon);
    if (!chosen) {
        ENGINE_LOG_ERROR("ToolBox: weapon %d is not in the tray", static_cast<int>(weapon));
        return;
    }
    // The callback takes a plain node, and the receiver casts it back to a tray weapon.
    selected_.run(static_cast<engine::Node*>(chosen));
}

// Gives -1 while no weapon is marked.
int ToolBox::getSelectedWeapon() const {
    for (const auto& tray : weapons_)
        if (tray && tray->getWeaponSelected()) return static_cast<int>(tray->getWeaponType());
    return -1;
}

// Null covers both an id outside the range and a weapon whose entry could not be made.
TrayWeapon* ToolBox::getTrayWeapon(Weapons weapon) const {
    const int id = static_cast<int>(weapon);
    return isWeaponId(id) ? weapons_[static_cast<size_t>(id)].get() : nullptr;
}
