#pragma once

#include <limits>
#include <string>

#include "PrimaryRound/HUDType.h"
#include "engine/core/Callback.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

namespace engine {
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

namespace engine::ui {
class Button;
class LoadingBar;
class TextBMFont;
}  // namespace engine::ui

/// \brief The strip at the top of the menu, the round, the quest and the stores: level and experience
/// bar, coins, lives with the countdown to the next life, and one button (pause or back).
///
/// One HUD exists for the whole process and moves from scene to scene: a scene sets its type, places
/// it at (0, visible height − `getHUDHeight()`), registers its button callback, adds it with
/// `moveToParent` and calls `scheduleUpdates`. Its per-frame step is also what credits regenerated
/// lives and what notices a level gained during a round. Touches that start on the strip never reach
/// the screen below it.
class HUD : public engine::Layer {
public:
    /// \brief The layout file the strip is built from.
    static constexpr const char* kLayoutFile = "HudElements/HUD.csb";
    /// \brief Seconds a change of coins takes to roll the counter from the old total to the new one.
    static constexpr float kCoinRollSeconds = 1.f;

    /// \brief The process-wide HUD, built on first use and kept until the process ends.
    static HUD* getInstance();

    /// \brief True when the shown level went up since the flag was last cleared.
    virtual bool getShowLevelUpOnRoundComplete() const { return showLevelUpOnRoundComplete_; }
    /// \brief Sets or clears the level-up flag (the round-completion screen clears it).
    virtual void setShowLevelUpOnRoundComplete(bool show) { showLevelUpOnRoundComplete_ = show; }

    /// \brief Stores the type and shows that type's button.
    void setHUDType(HUDType type);
    /// \brief The type last set.
    HUDType getHUDType() const { return type_; }
    /// \brief Registers the call made when the visible button is tapped (the target is held weakly,
    /// so a screen that is gone is never called).
    void backPauseBtnCallbackFunc(engine::Ref* target, engine::SEL_CallFunc selector);
    /// \brief Has `step` called every frame while the HUD is on the running scene.
    void scheduleUpdates();
    /// \brief Height of the strip, for laying a screen out below it.
    int getHUDHeight() const;

    /// \brief Makes `parent` the HUD's parent at `zOrder`, taking it from wherever it was without
    /// stopping its step; the HUD stays alive throughout. Null is refused with a log line.
    void moveToParent(engine::Node* parent, int zOrder);
    /// \brief Takes the HUD off `parent` only when it is still there, so a scene on its way out never
    /// pulls the HUD out of the scene that already took it.
    void detachFrom(engine::Node* parent);
    /// \brief All a menu screen (the main menu, the item store) does to take the strip: `type`'s button
    /// calling `selector` on `screen`, the strip's top-left corner at the top of the screen, added at
    /// `zOrder`, stepping, and showing the record's lives, coins and level at once.
    void showOnMenuScreen(engine::Node* screen, HUDType type, int zOrder, engine::SEL_CallFunc selector);

    /// \brief Shows `level` on the level label and remembers it as shown.
    void setCurrentLevel(int level);
    /// \brief Shows `lives` on the lives label and remembers it as shown.
    void setLivesLeft(int lives);
    /// \brief Sets the coin total to head for: the first value is shown at once, later ones roll from
    /// the previous total over one second.
    void setCoinsVal(int coins);
    /// \brief Writes `coins` on the coin label; it becomes the displayed figure.
    void setCoinsText(int coins);
    /// \brief Fills the experience bar to `percent` (0 to 100).
    void setLevelBarProgress(int percent);
    /// \brief Shows the countdown to the next life as minutes and seconds ("14:59").
    void setLivesFillTimer(long seconds);
    /// \brief Shows the "lives full" label instead of the countdown.
    void setLivesFullText();
    /// \brief Follows the record's level (raising the level-up flag when it goes up) and fills the bar
    /// with the experience gathered on the shown level.
    void updateLevelAndXpBar();

    /// \brief The on-screen text of a level, coin or lives figure ("1,234", "123.45K", "1.23M").
    static std::string getCoinDisplayText(long value);

    /// \brief One frame: level and bar, coins, lives, the coin roll, the life countdown and life
    /// regeneration, in that order.
    void step(float dt);
    void update(float dt) override { step(dt); }
    void onEnter() override;

    // ---- what the strip shows (screens and tests read these) -----------------------------------

    int getShownLevel() const { return shownLevel_; }
    int getShownLives() const { return shownLives_; }
    int getTargetCoins() const { return targetCoins_; }
    int getDisplayedCoins() const { return displayedCoins_; }
    /// \brief The root of the layout (the strip).
    engine::Node* getRoot() const { return root_; }
    engine::ui::TextBMFont* getLevelLabel() const { return levelLabel_; }
    engine::ui::TextBMFont* getCoinsLabel() const { return coinsLabel_; }
    engine::ui::TextBMFont* getLivesLabel() const { return livesLabel_; }
    engine::ui::LoadingBar* getLevelBar() const { return levelBar_; }
    engine::ui::Widget* getLifeTimerLabel() const { return lifeTimerLabel_; }
    engine::ui::Widget* getLifeFullLabel() const { return lifeFullLabel_; }
    engine::ui::Button* getMainMenuButton() const { return mainMenuButton_; }
    engine::ui::Button* getPauseButton() const { return pauseButton_; }
    engine::ui::Button* getBackButton() const { return backButton_; }

    /// \brief Test use only: takes the HUD off its parent and drops it, so the next `getInstance`
    /// builds a fresh one.
    static void destroyInstanceForTests();

protected:
    HUD() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    bool initHUD();
    void lookUpChildren();
    void initHUDType();
    void setbuttonListener(engine::ui::Button* button);
    void backPauseBtnClicked(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    void registerTouchListener();
    bool touchStartsOnStrip(engine::Touch* touch) const;
    void stepCoinRoll(float dt);

    engine::Node* root_ = nullptr;  // children, kept alive by the tree
    engine::ui::TextBMFont* levelLabel_ = nullptr;
    engine::ui::TextBMFont* coinsLabel_ = nullptr;
    engine::ui::TextBMFont* livesLabel_ = nullptr;
    engine::ui::LoadingBar* levelBar_ = nullptr;
    engine::ui::Widget* lifeTimerLabel_ = nullptr;
    engine::ui::Widget* lifeFullLabel_ = nullptr;
    engine::ui::Button* mainMenuButton_ = nullptr;
    engine::ui::Button* pauseButton_ = nullptr;
    engine::ui::Button* backButton_ = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;

    int shownLevel_ = 0;
    int shownLives_ = 0;
    // What the lives label and the life timer last got (nothing yet): their text is made only when
    // the figure changes, not every frame.
    int livesWritten_ = std::numeric_limits<int>::min();
    long timerWritten_ = std::numeric_limits<long>::min();
    int targetCoins_ = 0;
    int displayedCoins_ = 0;
    float coinStart_ = -1.f;
    // Summed in double: sixty float frames add up to just under a second, and the roll would end a
    // frame late.
    double coinElapsed_ = 0.0;
    bool showLevelUpOnRoundComplete_ = false;
    engine::CallbackPair<engine::SEL_CallFunc> buttonCallback_;
    HUDType type_ = kHUDTypeMainMenu;
};
