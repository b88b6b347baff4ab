#pragma once

#include <string>

#include "engine/core/Vec2.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Label;
namespace ui {
class LoadingBar;
}
}  // namespace engine

/// \brief What the quest shows of an enemy: a health bar with the current hit points, and for a general
/// also the boss-fight banner, the countdown, the general's name and the hidden timer gauge that the
/// rating of a defeat reads.
///
/// Every enemy makes one (`Enemy::createMetaDisplayLayer`) and the quest scene adds it to itself, at the
/// scene's origin; the children are placed from the anchor point given at creation, the enemies'
/// spawn point.
class EnemyDataDisplay : public engine::Sprite {
public:
    static constexpr const char* kEmptySprite = "GameplayTextures/QuestTextures/emptySprite.png";
    static constexpr const char* kBannerImage = "GameplayTextures/QuestTextures/BossFight.png";
    static constexpr const char* kLabelFont = "Fonts/vecna/vecna_100_white_GOL.fnt";
    static constexpr const char* kHealthFrameImage = "GameplayTextures/QuestTextures/Bars/hpBar_frame.png";
    static constexpr const char* kHealthFillImage = "GameplayTextures/QuestTextures/Bars/hpBar_fill.png";
    static constexpr const char* kHitPointFont = "Fonts/vecna/Vecna.ttf";
    static constexpr const char* kTimerGaugeImage = "GameplayTextures/QuestTextures/Bars/timerBar.png";
    static constexpr const char* kTimerArrowImage = "GameplayTextures/QuestTextures/Bars/timerArrow.png";
    /// \brief The health frame sits this far below the anchor point.
    static constexpr float kHealthFrameDrop = 240.f;

    /// \brief A display placed from `anchor`, with the banner, the countdown and the name label.
    static EnemyDataDisplay* create(const engine::Vec2& anchor);

    /// \brief Adds the health frame, its fill and the hit-point text (every enemy).
    void initHealthBar();
    /// \brief Adds the hidden timer gauge and its arrow, and starts the general's presentation: the
    /// banner crosses the screen, the countdown and the name appear (generals only).
    void initTimerBar();

    /// \brief Shows hit points with two decimals ("1234.00").
    void setHP(float hitPoints);
    /// \brief The health fill; the enemy sets its percent.
    engine::ui::LoadingBar* getLoadingBar() const { return healthFill_; }
    /// \brief The countdown text.
    void setTimeRemaining(const std::string& text);
    /// \brief The name label's text.
    void setEnemyName(const std::string& name);
    /// \brief Sets the share of the countdown left, in percent; the gauge's arrow follows it.
    void setTimerbarPercent(float percent);
    /// \brief The share of the countdown left as last set, in whole percent (truncated).
    int getTimerBarPercent() const;

    // ---- pieces (the scene and tests read these) ----------------------------------------------

    const engine::Vec2& getAnchor() const { return anchor_; }
    engine::Sprite* getBanner() const { return banner_; }
    engine::Label* getCountdownLabel() const { return countdown_; }
    engine::Label* getNameLabel() const { return name_; }
    engine::Sprite* getHealthFrame() const { return healthFrame_; }
    engine::Label* getHitPointText() const { return hitPoints_; }
    engine::Sprite* getTimerGauge() const { return timerGauge_; }
    engine::Sprite* getTimerArrow() const { return timerArrow_; }

protected:
    EnemyDataDisplay() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initDisplay(const engine::Vec2& anchor);
    void initLabels();
    engine::Vec2 healthFramePosition() const;
    void placeLabelsAroundHealthFrame();

    engine::Vec2 anchor_;
    // Children, kept alive by the tree.
    engine::Sprite* banner_ = nullptr;
    engine::Label* countdown_ = nullptr;
    engine::Label* name_ = nullptr;
    engine::Sprite* healthFrame_ = nullptr;
    engine::ui::LoadingBar* healthFill_ = nullptr;
    engine::Label* hitPoints_ = nullptr;
    engine::Sprite* timerGauge_ = nullptr;
    engine::Sprite* timerArrow_ = nullptr;
    // Kept as set: the gauge's arrow is only its picture, and reading a percent back from a position
    // would lose a hair to rounding (80 % reading as 79).
    float timerPercent_ = 100.f;
};
