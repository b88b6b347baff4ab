#pragma once

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"

class Board;
class ComboBar;
class GameTimer;
class HUD;
class MateriaCountDisplay;
class PauseScreen;
class PowerupPurchase;
class RoundComplete;
class Scoreboard;

namespace engine {
class EventListenerTouchOneByOne;
class Sprite;
}  // namespace engine

/// \brief The scene of one primary round: the board and its instruments for a world, the world's
/// music, the time warning, pause, and the hand-over to the round-completion layer at time's up.
class GameplayScene : public engine::Scene {
public:
    /// \brief The image behind everything, tinted with the world's colour.
    static constexpr const char* kBackgroundImage = "GameplayTextures/BGColor.png";
    /// \brief The music that takes over in the last ten seconds.
    static constexpr const char* kTimeRunOutMusic = "SFX/timeRunOut.ogg";
    /// \brief Seconds left at which the time warning starts.
    static constexpr int kTimeWarningSeconds = 10;
    /// \brief The frame width (pixels) of the small screens that get the zoomed board.
    static constexpr float kSmallScreenWidth = 640.f;
    /// \brief Zoom of the board and the screen frame on a small screen.
    static constexpr float kSmallScreenScale = 1.2f;

    /// \brief An empty round scene; `InitSceneComponents` builds the round once it is shown.
    static GameplayScene* create();

    /// \brief The music of world `level` (1 to 7); world 1's for any other number.
    static const char* musicForLevel(int level);
    /// \brief The background tint of world `level` (1 to 7); world 1's for any other number.
    static engine::Color3B tintForLevel(int level);

    /// \brief Builds the round of world `level` (1 to 7) and schedules `Update`.
    void InitSceneComponents(int level);
    /// \brief One frame: pending pause, combo bar, time warning, time's up.
    void Update(float dt);
    /// \brief The player left the pre-round power-up screen having bought the tile power-ups in `mask`.
    void OnPowerUpPurchaseScreenDismissed(int mask);
    /// \brief The HUD's pause button: the round holds under the pause panel until it has slid out.
    void OnPauseButtonClicked();
    /// \brief Stops the round countdown and the board.
    void PauseAllElements();
    /// \brief Restarts the round countdown and the board.
    void ResumeAllElements();
    /// \brief The application went to the background.
    void pause() override;
    /// \brief The application came back.
    void resume() override;
    /// \brief Hands the HUD back when the scene is replaced.
    void onExit() override;

    // ---- what the round is made of (the desktop's autoplay and tests read these) -----------------

    /// \brief The board while the round runs; null once it has ended.
    Board* getBoard() const { return board_; }
    GameTimer* getCountdown() const { return countdown_; }
    Scoreboard* getScoreboard() const { return scoreboard_; }
    MateriaCountDisplay* getTray() const { return tray_; }
    ComboBar* getComboBar() const { return comboBar_; }
    /// \brief The completion layer once time is up, else null.
    RoundComplete* getRoundComplete() const { return roundComplete_; }
    /// \brief The power-up screen while it is up before the round, else null.
    PowerupPurchase* getPowerupPurchase() const;
    /// \brief The pause panel while it is up, else null.
    PauseScreen* getPauseScreen() const;
    int getLevel() const { return level_; }
    /// \brief The tinted background, the screen frame, the cloud band and the Materia bag.
    engine::Sprite* getBackground() const { return background_; }
    engine::Sprite* getScreenFrame() const { return screenFrame_; }
    engine::Sprite* getClouds() const { return clouds_; }
    engine::Sprite* getBagSprite() const { return bagSprite_; }
    /// \brief True on a 640-pixel-wide frame.
    bool isSmallScreen() const { return smallScreen_; }
    /// \brief True while the time-running-out music plays.
    bool isTimeWarningOn() const { return timeWarning_; }
    /// \brief True while the countdown and the board are held by `PauseAllElements`.
    bool areElementsPaused() const { return elementsPaused_; }

protected:
    GameplayScene();
    ~GameplayScene() override;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void installTouchSwallower();
    void updateTimeWarning(int secondsLeft);
    void endRound();

    // Children, kept alive by the tree.
    Board* board_ = nullptr;
    GameTimer* countdown_ = nullptr;
    Scoreboard* scoreboard_ = nullptr;
    MateriaCountDisplay* tray_ = nullptr;
    ComboBar* comboBar_ = nullptr;
    engine::Sprite* bagSprite_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* screenFrame_ = nullptr;
    engine::Sprite* clouds_ = nullptr;
    RoundComplete* roundComplete_ = nullptr;
    engine::WeakPtr<PowerupPurchase> powerupPurchase_;
    engine::WeakPtr<PauseScreen> pauseScreen_;
    // The HUD moves on to the next scene; holding it means a test that drops the singleton never
    // leaves this scene pointing at a freed strip.
    engine::RefPtr<HUD> hud_;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchSwallower_;
    int level_ = 1;
    bool built_ = false;
    bool smallScreen_ = false;
    bool timeWarning_ = false;
    // Once a time bonus has lifted the clock out of the warning, the round stays silent.
    bool warningLifted_ = false;
    bool pausePending_ = false;
    bool elementsPaused_ = false;
};
