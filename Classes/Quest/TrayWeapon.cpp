/*
 * Builds one tray picture by stacking child sprites on it: a hidden bracket first, then up to
 * three stars. The bracket's own visibility is the record of selection, so there is no separate
 * flag to keep in step.
 */
#include "Quest/TrayWeapon.h"

#include "engine/core/Log.h"

TrayWeapon* TrayWeapon::create(Weapons weapon, int level) {
    return engine::createAutoreleased<TrayWeapon>(
        [weapon, level](TrayWeapon* t) { return t->initTrayWeapon(weapon, level); });
}

bool TrayWeapon::initTrayWeapon(Weapons weapon, int level) {
    picture_ = getTrayPictureOfWeapon(weapon);
    if (!initWithFile(picture_)) return false;
    setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    weapon_ = weapon;
    level_ = level;
    bracket_ = engine::Sprite::create(kSelectionImage);
    if (bracket_) {
        bracket_->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
        bracket_->setVisible(false);
        addChild(bracket_);
    }
    // Each star picture holds its star in its own place.
    for (int i = 1; i <= level && i <= 3; ++i) {
        // Level 2 adds pictures 1 and 2, level 5 stops at 3, and 0 adds none. A picture that fails
        // to load is skipped, so `stars_` can be lower than the level.
        if (engine::Sprite* star = engine::Sprite::create(engine::stringFormat(kStarImageFormat, i))) {
            star->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
            addChild(star);
            ++stars_;
        }
    }
    return true;
}

void TrayWeapon::setWeaponSelected(bool selected) {
    if (bracket_) bracket_->setVisible(selected);
}

bool TrayWeapon::getWeaponSelected() const {
    // Without a bracket this stays false, even after `setWeaponSelected(true)`.
    return bracket_ && bracket_->isVisible();
}
