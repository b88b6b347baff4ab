#pragma once

#include "PrimaryRound/TileType.h"
#include "engine/core/Vec2.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
class Touch;
}  // namespace engine

/// \brief The tray at the bottom of the round screen: the player's metal Materia counts, the stock of
/// bombs and timer power-ups, and the meteor and timer buttons the board's touches are tested against.
///
/// Every Materia the board collects is credited here (`AddMateria`), which also writes it into the
/// player record. The counters start from the record and then follow this round's finds only.
class MateriaCountDisplay : public engine::Sprite {
public:
    /// \brief Node names, for the board's tests and screens that look the pieces up.
    static constexpr const char* kMeteorButtonName = "meteorButton";
    static constexpr const char* kTimerButtonName = "timerButton";
    static constexpr const char* kCopperCountName = "copperCount";
    static constexpr const char* kSilverCountName = "silverCount";
    static constexpr const char* kGoldCountName = "goldCount";
    static constexpr const char* kPlatinumCountName = "platinumCount";
    static constexpr const char* kBombHolderName = "bombStock";
    static constexpr const char* kTimerHolderName = "timerStock";
    static constexpr const char* kStockLabelName = "stockLabel";
    /// \brief Frames each button holds its last idle frame before it stirs again.
    static constexpr int kMeteorIdleHoldFrames = 500;
    static constexpr int kTimerIdleHoldFrames = 499;

    /// \brief A tray showing the player record's counts, buttons idling; null when it cannot be built.
    static MateriaCountDisplay* create();

    /// \brief Puts both buttons in their places and restarts their idle loops.
    void ResetButtonStates();
    /// \brief True when the touch lies on the meteor button.
    bool checkForAOEBombTouch(engine::Touch* touch) const;
    /// \brief True when the touch lies on the timer button.
    bool checkForTimerTouch(engine::Touch* touch) const;
    /// \brief The meteor button's position in the tray's own coordinates.
    engine::Vec2 getPositionOfPowerupButton() const;
    /// \brief Shows the record's bomb and timer stock and copies the record into the cloud object.
    void UpdatePowerUpData();
    /// \brief Credits one collected Materia: its counter (metal kinds), the record and the analytics.
    void AddMateria(TileType type);

    /// \brief The pieces (children, kept alive by the tray).
    engine::Sprite* getMeteorButton() const { return meteorButton_; }
    engine::Sprite* getTimerButton() const { return timerButton_; }
    /// \brief The counter of a metal Materia kind; null for any other type.
    engine::Label* getCounterLabel(TileType metal) const;
    engine::Label* getBombStockLabel() const { return bombStock_; }
    engine::Label* getTimerStockLabel() const { return timerStock_; }

protected:
    MateriaCountDisplay() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initTray();
    engine::Label* addCounter(const char* name, int count, float x, float y);
    engine::Label* addStockHolder(const char* name, int count, float x, float y);
    engine::Vec2 buttonRow() const;
    bool touchOn(const engine::Sprite* button, engine::Touch* touch) const;

    engine::Sprite* meteorButton_ = nullptr;
    engine::Sprite* timerButton_ = nullptr;
    engine::Label* counters_[4] = {nullptr, nullptr, nullptr, nullptr};  // copper, silver, gold, platinum
    engine::Label* bombStock_ = nullptr;
    engine::Label* timerStock_ = nullptr;
};
