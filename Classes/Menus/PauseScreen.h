#pragma once

#include "Menus/ModalPopup.h"
#include "engine/core/Callback.h"
#include "engine/ui/Widget.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

/// \brief The settings panel opened by the HUD's pause button, in a round and on the main menu: the
/// sound-effects, music and hints switches (kept in the device's settings), the player's statistics,
/// the Facebook link with its coin reward, and close, play and home.
///
/// Closing slides the panel out to the left and then runs the dismiss completion (the round resumes
/// through it). While the panel is up no touch reaches what lies beneath it.
class PauseScreen : public ModalPopup {
public:
    /// \brief The panel's layout file.
    static constexpr const char* kLayoutFile = "PauseMenu/PauseMenu.csb";
    /// \brief The reward label under the Facebook button, and its font and size.
    static constexpr const char* kEarnFormat = "Earn %d";
    static constexpr const char* kEarnFont = "Fonts/vecna/Vecna.ttf";
    static constexpr float kEarnFontSize = 42.f;
    /// \brief Names of the reward label and its coin under the Facebook button.
    static constexpr const char* kEarnLabelName = "earnLabel";
    static constexpr const char* kEarnCoinName = "earnCoin";
    /// \brief Seconds the panel takes to slide out.
    static constexpr float kSlideOutSeconds = 0.5f;
    /// \brief Seconds of the fade through black into the main menu.
    static constexpr float kHomeFadeSeconds = 1.f;

    /// \brief The panel, built with the stored switches applied.
    static PauseScreen* create();
    bool init() override;

    /// \brief Called once the panel has slid out (the target is held weakly).
    void setOnDismissCallback(engine::Ref* target, engine::SEL_CallFunc selector);
    /// \brief Every button of the panel: acts on a touch that ends on the button it began on.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    /// \brief The switches: each stores its value, writes the switches to the device and shows it;
    /// effects and music also set their volume (1 on, 0 off).
    void setSFXButtonStatus(bool on);
    void setBGMButtonStatus(bool on);
    void setHintsButtonStatus(bool on);
    /// \brief The stored switches and the player's statistics.
    void initScreenValues();
    /// \brief A player linked with Facebook has no Facebook button: play takes its place.
    void setButtonPositions();
    /// \brief Starts the Facebook link; every button waits for its answer.
    void onFacebookButtonTapped();
    /// \brief The link's answer: the reward on success only, the buttons free again either way.
    void facebookLoginStatus(bool ok);
    /// \brief Slides the panel out; `removeAndCleanup` follows.
    void DismissPopup();
    /// \brief Runs the dismiss completion and takes the panel away.
    void removeAndCleanup();
    void initBGElements();

    /// \brief True while the Facebook link is pending.
    bool isTouchLocked() const { return touchLocked_; }
    /// \brief True once the panel has started to go.
    bool isDismissing() const { return dismissing_; }
    engine::ui::Button* getButton(const char* name) const;
    engine::ui::Text* getPlayerSinceText() const { return playerSince_; }
    engine::ui::Text* getHighScoreText() const { return highScore_; }
    engine::ui::Text* getTotalScoreText() const { return totalScore_; }

protected:
    PauseScreen() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void addFacebookReward();
    void goHome();
    static void showSwitch(engine::ui::Button* button, bool on);

    bool touchLocked_ = false;
    bool dismissing_ = false;
    int pressedTag_ = engine::Node::INVALID_TAG;
    engine::CallbackPair<engine::SEL_CallFunc> dismissed_;

    // Children, kept alive by the tree.
    engine::ui::Button* closeButton_ = nullptr;
    engine::ui::Button* homeButton_ = nullptr;
    engine::ui::Button* playButton_ = nullptr;
    engine::ui::Button* fbButton_ = nullptr;
    engine::ui::Button* sfxButton_ = nullptr;
    engine::ui::Button* bgmButton_ = nullptr;
    engine::ui::Button* hintsButton_ = nullptr;
    engine::ui::Text* playerSince_ = nullptr;
    engine::ui::Text* highScore_ = nullptr;
    engine::ui::Text* totalScore_ = nullptr;
};
