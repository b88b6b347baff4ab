#pragma once

#include "engine/scene/Scene.h"

class Board;
class ComboBar;
class GameTimer;
class MateriaCountDisplay;
class RoundComplete;
class Scoreboard;

namespace engine {
class Sprite;
}

/// \brief The scene of one primary round: the board and its instruments for a world, the world's
/// music, the time warning, pause, and the hand-over to the round-completion layer at time's up.
class GameplayScene : public engine::Scene {
public:
    /// \brief An empty round scene; `InitSceneComponents` builds the round once it is shown.
    static GameplayScene* create();

    /// \brief Builds the round of world `level` (1 to 7) and schedules `Update`.
    void InitSceneComponents(int level);
    /// \brief One frame: pending pause, combo bar, time warning, time's up.
    void Update(float dt);
    /// \brief The player left the pre-round power-up screen having bought the tile power-ups in `mask`.
    void OnPowerUpPurchaseScreenDismissed(int mask);
    /// \brief The HUD's pause button.
    void OnPauseButtonClicked();
    /// \brief Stops the round countdown and the board.
    void PauseAllElements();
    /// \brief Restarts the round countdown and the board.
    void ResumeAllElements();
    /// \brief The application went to the background.
    void pause() override;
    /// \brief The application came back.
    void resume() override;

    // ---- what the round is made of (the desktop's autoplay and tests read these) -----------------

    /// \brief The board while the round runs; null once it has ended.
    Board* getBoard() const { return board_; }
    GameTimer* getCountdown() const { return countdown_; }
    Scoreboard* getScoreboard() const { return scoreboard_; }
    MateriaCountDisplay* getTray() const { return tray_; }
    ComboBar* getComboBar() const { return comboBar_; }
    /// \brief The completion layer once time is up, else null.
    RoundComplete* getRoundComplete() const { return roundComplete_; }
    int getLevel() const { return level_; }

protected:
    GameplayScene() = default;
    ~GameplayScene() override;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    // Children, kept alive by the tree.
    Board* board_ = nullptr;
    GameTimer* countdown_ = nullptr;
    Scoreboard* scoreboard_ = nullptr;
    MateriaCountDisplay* tray_ = nullptr;
    ComboBar* comboBar_ = nullptr;
    engine::Sprite* bagSprite_ = nullptr;
    RoundComplete* roundComplete_ = nullptr;
    int level_ = 1;
    bool smallScreen_ = false;
    bool timeWarning_ = false;
    bool pausePending_ = false;
};
