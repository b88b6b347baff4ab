#pragma once

#include <vector>

#include "Online/FBConnectButton.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widget.h"

class LevelupScene;

namespace engine {
class EventListenerTouchOneByOne;
class Scene;
}  // namespace engine

namespace engine::ui {
class Button;
class ScrollView;
class TextBMFont;
}  // namespace engine::ui

/// \brief The layer put over a primary round at time's up: books the result into the player record,
/// plays the time's-up animation, slides in the results panel that counts the score up, and offers
/// play again, home, a rewarded video, the two leaderboard tabs and the Facebook connect reward.
///
/// The round scene creates it, calls `initWithScoreAndScene` and then adds it; whatever the booking
/// starts (animations, timers) waits for the layer to be on the running scene. While it is up, no
/// touch reaches what lies beneath it.
class RoundComplete : public engine::Layer {
public:
    /// \brief The results panel's layout file.
    static constexpr const char* kLayoutFile = "RoundComplete/RoundComplete.csb";
    /// \brief The time's-up animation's atlas and the pattern of its 20 frames.
    static constexpr const char* kTimeUpAtlas = "GameplayTextures/TimeUp.plist";
    static constexpr const char* kTimeUpFrameFormat = "TimesUp/Time'sUpAnim00%02d.png";
    static constexpr int kTimeUpFrameCount = 20;
    /// \brief Name of the time's-up sprite while it plays.
    static constexpr const char* kTimeUpSpriteName = "timesUpAnim";
    /// \brief Name of the connect button (built only for players not connected to Facebook).
    static constexpr const char* kConnectButtonName = FBConnectButton::kName;
    /// \brief Seconds between two steps of the score counting.
    static constexpr float kCountStepSeconds = 0.05f;

    /// \brief A layer, initialised (backgrounds, panel, buttons, lists).
    static RoundComplete* create();
    /// \brief A scene holding one round-completion layer.
    static engine::Scene* createScene();

    bool init() override;
    ~RoundComplete() override;

    /// \brief Books `score` (the round's final score) and keeps `roundSetting` (the world the round
    /// was started with) for playing again; then starts the sequence.
    void initWithScoreAndScene(int score, int roundSetting);

    /// \brief The buttons; nothing happens while a Facebook connection is busy.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);

    // ---- the sequence, in order ----------------------------------------------------------------

    /// \brief Adds the round to the grand total, copies the record to the cloud object and saves the
    /// backend user.
    void saveScoreData();
    /// \brief The time's-up animation is over: the level-up screen when a level was gained, else on.
    void timesUPAnimCompleted();
    /// \brief The panel slides in from above, then the counting starts.
    void levelUpPopupCallBack();
    /// \brief The fanfare, the grand-total tutorial once, and the first counting step.
    void startScoreCounting();
    /// \brief One counting step: half the remaining gap, landing exactly on the final figures.
    void updateScoreLabel();

    // ---- backend answers ---------------------------------------------------------------------

    /// \brief The backend saved the user (this screen's save).
    void saveUserObjectCallback();
    /// \brief The answer to a Facebook connection started here.
    void facebookLoginStatus(bool success);

    // ---- tabs and lists ----------------------------------------------------------------------

    void initFBLeaderboard();
    void initGlobalLeaderboard();
    void fbLeaderboardLoaded();
    void globalLeaderboardLoaded();
    void showFBLeaderboard();
    void showGlobalLeaderboard();
    /// \brief Share dimmed and untouchable; the Facebook tab usable exactly when connected.
    void setButtonStatus();
    /// \brief The "CONNECT TO FACEBOOK!" button at the bottom of the panel.
    void createFBConnectBtn();

    // ---- layout and leaving ------------------------------------------------------------------

    void initBGElements();
    /// \brief Installs the listener that keeps every touch from what lies beneath the layer.
    void addTouchEvents();
    /// \brief Lets go of the lists and the connect button before the screen is left.
    void removeAllDependencies();

    /// \brief The level-up screen while it is up over this layer, else null.
    LevelupScene* getLevelupScene() const;
    int getRoundScore() const { return roundScore_; }
    int getShownScore() const { return shownScore_; }
    long getShownGrandTotal() const { return shownGrandTotal_; }
    int getRoundSetting() const { return roundSetting_; }
    bool isBusy() const { return busy_; }

    engine::Node* getPanelRoot() const { return panelRoot_; }
    engine::ui::Widget* getPopupBG() const { return popupBG_; }
    engine::ui::TextBMFont* getScoreLabel() const { return scoreLabel_; }
    engine::ui::TextBMFont* getGrandTotalLabel() const { return grandTotalLabel_; }
    engine::ui::TextBMFont* getCoinsLabel() const { return coinsLabel_; }
    engine::ui::Button* getShareButton() const { return shareButton_; }
    engine::ui::Button* getFBTabButton() const { return fbTabButton_; }
    engine::ui::Button* getGlobalTabButton() const { return globalTabButton_; }
    engine::ui::ScrollView* getFriendsList() const { return friendsList_; }
    engine::ui::ScrollView* getGlobalList() const { return globalList_; }
    /// \brief The connect button, or null when none was built (or it was let go of).
    engine::ui::Button* getConnectButton() const { return connectButton_; }

protected:
    RoundComplete() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void lookUpChildren();
    void playTimesUpAnimation();
    void fillLabels();
    void scheduleCountStep();
    void playAgain(engine::ui::Widget* button);
    void goHome();
    void connectFacebook();
    static bool isConnectedToFacebook();

    bool busy_ = false;
    int roundSetting_ = 0;
    int roundScore_ = 0;
    int shownScore_ = 0;
    long shownGrandTotal_ = 0;

    // Children, kept alive by the tree.
    engine::Node* panelRoot_ = nullptr;
    engine::ui::Widget* popupBG_ = nullptr;
    engine::ui::TextBMFont* scoreLabel_ = nullptr;
    engine::ui::TextBMFont* grandTotalLabel_ = nullptr;
    engine::ui::TextBMFont* coinsLabel_ = nullptr;
    engine::ui::Button* shareButton_ = nullptr;
    engine::ui::Button* fbTabButton_ = nullptr;
    engine::ui::Button* globalTabButton_ = nullptr;
    engine::ui::ScrollView* friendsList_ = nullptr;
    engine::ui::ScrollView* globalList_ = nullptr;
    engine::ui::Button* connectButton_ = nullptr;
    engine::RefPtr<engine::EventListenerTouchOneByOne> touchListener_;
    engine::WeakPtr<LevelupScene> levelUp_;
};
