#pragma once

#include <array>

#include "Quest/TrayState.h"
#include "Quest/TrayWeapon.h"
#include "Weapons/Weapons.h"
#include "engine/core/Callback.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Sprite.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
namespace ui {
class ScrollView;
}
}  // namespace engine

/// \brief The quest's weapon tray: a drawer at the bottom of the screen whose top 62 points show while
/// shut; its tab pulls it up to show the forged weapons in a sideways scrolling row, and a tap on one
/// of them makes it the weapon in hand.
///
/// A touch that begins inside the tray is the tray's. When it ends on a weapon having moved less than
/// 20 points sideways, that weapon is chosen; otherwise, when it ends in the tab's band (above 200 in
/// the tray's space) without having scrolled the row, the tray opens or shuts (not while it moves).
/// The choice is reported through the selection callback with the chosen `TrayWeapon`.
class ToolBox : public engine::Sprite {
public:
    static constexpr const char* kAtlas = "GameplayTextures/QuestTextures/toolBox.plist";
    static constexpr const char* kHolderFrame = "QuestToolBox/holder.png";
    static constexpr const char* kTabFrame = "QuestToolBox/btnTop.png";
    static constexpr const char* kToggleSound = "SFX/buttonPress.wav";
    /// \brief How much of the shut tray shows.
    static constexpr float kShownWhenShut = 62.f;
    /// \brief How far the tray moves to open or shut, and how long it takes.
    static constexpr float kTravel = 220.f;
    static constexpr float kTravelSeconds = 0.4f;
    /// \brief Where the weapons row sits in the tray, and its size.
    static constexpr float kRowX = 92.f;
    static constexpr float kRowY = 30.f;
    static constexpr float kRowWidth = 582.f;
    static constexpr float kRowHeight = 175.f;
    /// \brief Space before, between and after the weapons of the row.
    static constexpr float kWeaponGap = 100.f;
    /// \brief A touch that ends above this (tray space) without scrolling toggles the tray.
    static constexpr float kTabBandY = 200.f;
    /// \brief Less sideways movement than this is a tap on a weapon, not a swipe.
    static constexpr float kTapSlop = 20.f;

    /// \brief The tray with the seventeen weapons (the forged ones in its row), shut. Null when its
    /// picture cannot be made.
    static ToolBox* create();
    ~ToolBox() override;

    virtual TrayState getTrayState() const { return state_; }
    virtual void setTrayState(TrayState state) { state_ = state; }

    /// \brief Who hears of a choice: `selector` on `target` with the chosen `TrayWeapon` (held weakly).
    void setWeaponSelectbackFunc(engine::Ref* target, engine::SEL_CallFuncN selector);
    /// \brief Brackets `weapon` (and no other), then reports it through the selection callback.
    void selectWeapon(Weapons weapon);
    /// \brief The id of the first bracketed weapon, or −1.
    int getSelectedWeapon() const;
    void openTray();
    void closeTray();

    bool isMoving() const { return moving_; }
    /// \brief The tray weapon of an id (possessed or not), or null.
    TrayWeapon* getTrayWeapon(Weapons weapon) const;
    engine::Sprite* getTab() const { return tab_; }
    engine::ui::ScrollView* getWeaponRow() const { return row_; }
    /// \brief The width the row's content was laid out to (the row itself is never narrower than its view).
    float getRowContentWidth() const { return rowContentWidth_; }
    /// \brief Where a possessed weapon sits in the tray's space, or an empty rect.
    engine::Rect getWeaponRectInTray(const TrayWeapon* weapon) const;
    /// \brief The tray's y when shut and when open (its parent's space).
    float getShutY() const { return shutY_; }
    float getOpenY() const { return shutY_ + kTravel; }

protected:
    ToolBox() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initToolBox();
    void buildRow();
    void registerTouches();
    bool touchBegan(engine::Touch* touch);
    void touchEnded(engine::Touch* touch);
    void movementDone();
    void moveTo(float y, bool opening);

    TrayState state_ = kTrayStateClosed;
    bool moving_ = false;
    std::array<engine::RefPtr<TrayWeapon>, kWeaponCount> weapons_;
    engine::Sprite* tab_ = nullptr;  // children, kept alive by the tree
    engine::ui::ScrollView* row_ = nullptr;
    float rowContentWidth_ = kWeaponGap;
    float shutY_ = 0.f;
    engine::Vec2 touchStart_;
    engine::Vec2 rowAtTouchStart_;
    engine::CallbackPair<engine::SEL_CallFuncN> selected_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener_;
};
