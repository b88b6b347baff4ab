#pragma once

#include <array>
#include <string>

#include "Objectives/TutorialID.h"
#include "Online/FBConnectButton.h"
#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/Widget.h"

namespace engine {
class Scene;
}

namespace engine::ui {
class ScrollView;
}

class HUD;
class PauseScreen;
class Tutorial;

/// \brief The main menu, the hub between activities: the seven worlds as a page view of islands over
/// turning rays, the heads-up display, the workshop, store and quest buttons, and a slide-up
/// leaderboard panel with a friends tab and a global tab.
///
/// An island plays a round for a life (or offers lives when there are none) or, while its world is
/// locked, opens its unlock screen. The first visit shows the welcome popup and its 100 coins; the
/// first tutorials follow, once each. Every second, fourth, … visit of a run asks for an interstitial.
/// While a Facebook link is pending every button is ignored. Leaving for another scene always stops
/// the music and lets go of the leaderboards first (`removeAllDependencies`).
class MenuScene : public engine::Layer {
public:
    static constexpr const char* kLayoutFile = "MainScene/MainScene.csb";
    static constexpr const char* kMenuAtlas = "MainScene/MenuScene1.plist";
    static constexpr const char* kTutorialAtlas = "GameplayTextures/TutorialTextures.plist";
    static constexpr const char* kMusic = "SFX/menuLoop.wav";
    /// \brief The stored welcome flag: one no-break space, then "WelcomePopupShown".
    static constexpr const char* kWelcomeFlagKey = "\xC2\xA0WelcomePopupShown";
    static constexpr int kWelcomeBonus = 100;
    /// \brief The out-of-lives offer: lives, for coins.
    static constexpr int kOfferedLives = 5;
    static constexpr int kOfferedLivesPrice = 3000;
    /// \brief Names of the nodes the menu adds, for tests and the autoplay.
    static constexpr const char* kConnectButtonName = FBConnectButton::kName;
    static constexpr const char* kArrowName = "tutorialArrow";
    static constexpr const char* kWorldTitleName = "worldTitle";
    static constexpr const char* kLockIconName = "lockIcon";
    static constexpr const char* kIslandPictureName = "islandPicture";
    /// \brief Seconds of the fade through cyan into the next scene, and of the rays' tint.
    static constexpr float kTransitionSeconds = 0.5f;
    static constexpr float kTintSeconds = 0.5f;
    /// \brief The leaderboard panel: how far below the top it stops when raised, and the slide.
    static constexpr float kLeaderboardTopGap = 180.f;
    static constexpr float kLeaderboardSlideSeconds = 0.8f;

    /// \brief A scene holding a new menu.
    static engine::Scene* createScene();
    static MenuScene* create();
    bool init() override;
    ~MenuScene() override;
    void onExit() override;

    /// \brief The seven page titles and their rays' tints, by world index.
    static const char* worldName(int world);
    static engine::Color3B worldColour(int world);
    /// \brief The world the quest opens on: the highest unlocked world at or below the player's stage
    /// progress; −1 when there is none.
    static int getQuestWorld();
    /// \brief True when touching this locked world's island opens the new-world screen rather than the
    /// dragon's check list: a world from the sixth on whose previous world is open.
    static bool opensNewWorldScreen(int world);
    /// \brief Menu visits in this run, and a fresh count for tests.
    static int getVisitCount();
    static void resetVisitCountForTests();

    // ---- buttons and answers -------------------------------------------------------------------

    /// \brief Every button of the menu, on the ended touch only and only while no Facebook link is
    /// pending.
    void touchEvent(engine::Ref* sender, engine::ui::Widget::TouchEventType type);
    /// \brief The island page view turned.
    void pageViewEvent(engine::Ref* sender, engine::ui::PageView::EventType type);
    void facebookLoginStatus(bool ok);
    void fbLeaderboardLoaded();
    void globalLeaderboardLoaded();
    void saveUserObjectCallback();
    /// \brief A world unlock screen opened from a locked island bought its world.
    void worldUnlockCallBack();
    /// \brief The HUD's pause button.
    void hudCallbackFunction();
    void onDismissWelcomeScreen(engine::Node* popup);
    void tutorialDismissCallback(engine::Node* overlay);

    // ---- building ------------------------------------------------------------------------------

    void initBGElements();
    void initIslandPageView();
    void initHUD();
    void initLeaderboard();
    void initFBLeaderboard();
    void initGlobalLeaderboard();
    void createFBConnectBtn();
    void enableFBLeaderboard();
    void enableGlobalLeaderboard();
    void showLeaderboard();
    void initAndShowTutorial();
    void checkShowTutorial(TutorialID id);
    /// \brief Replaces the running scene with `scene` through a 0.5 s fade via cyan.
    void doScreenTransition(engine::Scene* scene);
    /// \brief Lets go of the leaderboards, their rows and the connect button before the menu is left.
    void removeAllDependencies();

    // ---- what is on screen (tests and the autoplay read these) ---------------------------------

    bool isTouchLocked() const { return touchLock_; }
    bool isTutorialShowing() const { return tutorialShowing_; }
    int getCurrentTutorial() const { return currentTutorial_; }
    /// \brief True while tutorial `id` (0, 9, 10, 13 or 17) waits to be shown.
    bool isTutorialPending(TutorialID id) const;
    bool isLeaderboardRaised() const { return leaderboardRaised_; }
    int getCurrentPage() const { return currentPage_; }
    float getHeightFactor() const { return heightFactor_; }
    float getIslandScale() const { return islandScale_; }
    engine::Node* getLayoutRoot() const { return root_; }
    engine::ui::PageView* getPageView() const { return pageView_; }
    engine::ui::Widget* getRays() const { return rays_; }
    engine::ui::Button* getWeaponsButton() const { return weaponsButton_; }
    engine::ui::Button* getPurchaseButton() const { return purchaseButton_; }
    engine::ui::Button* getQuestButton() const { return questButton_; }
    engine::Node* getLeaderboard() const { return leaderboard_; }
    engine::ui::Button* getLeaderboardButton() const { return leaderboardButton_; }
    engine::ui::Button* getFBTabButton() const { return fbButton_; }
    engine::ui::Button* getGlobalTabButton() const { return globalButton_; }
    engine::ui::ScrollView* getFBScrollView() const { return fbScrollView_; }
    engine::ui::ScrollView* getGlobalScrollView() const { return globalScrollView_; }
    engine::ui::Widget* getLeaderboardBottom() const { return leaderboardBottom_; }
    engine::ui::Button* getConnectButton() const { return connectButton_.get(); }
    /// \brief The island button of world `world` (0–6) as it is now, or null.
    engine::ui::Button* getIslandButton(int world) const;
    /// \brief The blinking arrow a tutorial left, or null.
    engine::Sprite* getArrow() const { return arrow_.get(); }
    /// \brief The pause panel while it is open, or null.
    PauseScreen* getPauseScreen() const;

protected:
    MenuScene() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    static void playEffect(const char* sound);
    void lookUpChildren();
    void showWelcomeOrTutorials();
    void registerWithLeaderboards();
    void islandTouched(engine::ui::Button* island);
    void startQuest();
    void leaveFor(engine::Scene* scene);
    void addBlinkingArrow(engine::Node* target, engine::Vec2 at, float rotation);
    void fillTab(engine::ui::ScrollView* list, bool facebook);
    float tabsTop() const;
    void showTabBacking();
    void tintRays(int world, bool animate);

    bool touchLock_ = false;
    bool tutorialShowing_ = false;
    int currentTutorial_ = -1;
    // Pending tutorials by id 0, 9, 10, 13, 17.
    std::array<bool, 5> pending_{};
    std::array<engine::WeakPtr<Tutorial>, 5> overlays_;
    bool leaderboardRaised_ = false;
    int currentPage_ = 0;
    engine::WeakPtr<engine::ui::Button> touchedLockedIsland_;
    float heightFactor_ = 1.f;
    float islandScale_ = 1.f;
    bool leaving_ = false;

    // Children, kept alive by the tree.
    engine::Node* root_ = nullptr;
    engine::ui::Widget* rays_ = nullptr;
    engine::ui::PageView* pageView_ = nullptr;
    engine::ui::Button* weaponsButton_ = nullptr;
    engine::ui::Button* purchaseButton_ = nullptr;
    engine::ui::Button* questButton_ = nullptr;
    engine::Node* leaderboard_ = nullptr;
    engine::ui::Widget* leaderboardTop_ = nullptr;
    engine::ui::Widget* leaderboardBottom_ = nullptr;
    engine::ui::Button* leaderboardButton_ = nullptr;
    engine::ui::Button* fbButton_ = nullptr;
    engine::ui::Button* globalButton_ = nullptr;
    engine::ui::ScrollView* fbScrollView_ = nullptr;
    engine::ui::ScrollView* globalScrollView_ = nullptr;
    // Built and let go of as the boards come and go.
    engine::WeakPtr<engine::ui::Button> connectButton_;
    engine::WeakPtr<engine::Sprite> fbPlayerBacking_;
    engine::WeakPtr<engine::Sprite> globalPlayerBacking_;
    engine::WeakPtr<engine::Sprite> arrow_;
    engine::WeakPtr<PauseScreen> pauseScreen_;
    engine::RefPtr<HUD> hud_;
};
