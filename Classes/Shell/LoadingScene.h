#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Layer.h"

namespace engine {
class Action;
class Label;
class Ref;
class Scene;
class Sprite;
}  // namespace engine

namespace engine::ui {
class LoadingBar;
}

/// \brief The title screen that follows the splash and carries the game to the main menu: while the
/// flag waves, the stars twinkle and the bar fills, it fetches the tuning data, signs the player in,
/// refreshes the user, loads the cloud game object and fills the player record from it. The intro
/// movie plays over it through the host; nothing waits for the movie.
///
/// Stages, each started only once the one before has succeeded: −1 tuning data → 0 anonymous user →
/// 1 refresh user → 2 cloud game object → 3 local record → 4 waiting for the bar → 5 leaving. Each
/// started stage (not a retry) moves the bar's target on by 20 %; the bar moves 1 % a frame towards it,
/// so it takes at least 100 frames and cannot fill before the record has been read. A failed task
/// shows "CONNECTION LOST", whose "RETRY" starts the same task again; a forced update shows
/// "NEW UPDATE", either of whose buttons lets loading go on. When the bar is full the main menu
/// replaces the scene through a 1 s fade via cyan.
class LoadingScene : public engine::Layer {
public:
    /// \brief The screen's atlas, font and movie.
    static constexpr const char* kAtlas = "LoadingScene/LoadingScreen.plist";
    static constexpr const char* kLabelFont = "Fonts/TC_Regular.TTF";
    static constexpr float kLabelFontSize = 22.f;
    static constexpr const char* kIntroMovie = "introMovie";
    static constexpr const char* kIntroMovieExtension = "mp4";
    /// \brief Node names, for tests and the autoplay.
    static constexpr const char* kBarName = "loadingBar";
    static constexpr const char* kVersionLabelName = "versionLabel";
    static constexpr const char* kUserIdLabelName = "userIdLabel";
    static constexpr const char* kLogoName = "logo";
    static constexpr const char* kLightName = "lightSweep";
    /// \brief The stage after the last task, when only the bar is left to fill, and the one that leaves.
    static constexpr int kStageWaitingForBar = 4;
    static constexpr int kStageLeaving = 5;
    /// \brief Seconds of the fade into the main menu.
    static constexpr float kFadeSeconds = 1.f;

    /// \brief A plain scene holding one loading layer.
    static engine::Scene* createScene();
    static LoadingScene* create();
    bool init() override;
    ~LoadingScene() override;

    /// \brief The hair, flag and light-sweep loops, and the intro movie started.
    void initAnim();
    /// \brief Six stars on the logo, lighting up one after another on a 12 s cycle.
    void initBlinkingStar();
    /// \brief The version label and the user-id label (empty until the user is known).
    void initLabels();

    /// \brief One frame: the first task on the first frame, the bar, the next task when one is due.
    void step(float dt);
    /// \brief Starts the task of the current stage (or leaves, at stage 5).
    void nextLoadingItem();
    /// \brief A backend task succeeded: the stage moves on (stage −1 only when no update is forced).
    void currentTaskComplete();
    /// \brief A backend task failed: "CONNECTION LOST" with "RETRY".
    void currentTaskFailed();
    /// \brief "RETRY": the same task again, the bar's target held.
    void retry(engine::Node* popup);
    /// \brief True (and "NEW UPDATE" shown) when the tuning data forces an update.
    bool checkForUpdate();
    /// \brief The update popup's buttons; both let loading go on with stage 0 (no store page opens).
    void redirectToAppStore(engine::Node* popup);
    void continueLoading(engine::Node* popup);
    /// \brief Leaves for the main menu through a 1 s fade via cyan.
    void loadingComplete();
    /// \brief The intro movie has ended (only noted: loading never waits for it).
    void onVideoCompletion(engine::Ref* object);

    int getLoadingStage() const { return loadingStage_; }
    int getIssuedStage() const { return issuedStage_; }
    float getTargetPercent() const { return targetPercent_; }
    /// \brief Where the bar is now (0 to 100).
    float getBarPercent() const;
    float getHeightRatio() const { return heightRatio_; }
    bool isStarted() const { return started_; }
    bool isRetrying() const { return retrying_; }
    bool hasVideoFinished() const { return videoFinished_; }
    /// \brief Tasks started so far, retries included.
    int getTasksStarted() const { return tasksStarted_; }
    engine::ui::LoadingBar* getLoadingBar() const { return bar_; }
    engine::Label* getVersionLabel() const { return versionLabel_; }
    engine::Label* getUserIdLabel() const { return userIdLabel_; }
    engine::Sprite* getLogo() const { return logo_; }

protected:
    LoadingScene() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void addSprites();
    void initLoadingBar();
    engine::Action* makeLoop(const char* frameFormat, float pauseFirst);
    engine::Sprite* addAtlasSprite(const char* frame, float y);

    int loadingStage_ = -1;
    int issuedStage_ = -1;
    float targetPercent_ = 0.f;
    int percentPerTask_ = 20;
    float barStepPerFrame_ = 1.f;
    float heightRatio_ = 1.f;
    bool started_ = false;
    bool retrying_ = false;
    bool videoFinished_ = false;
    int tasksStarted_ = 0;

    engine::RefPtr<engine::Action> hairLoop_;
    engine::RefPtr<engine::Action> flagLoop_;
    engine::RefPtr<engine::Action> lightLoop_;

    // Children, kept alive by the tree.
    engine::Sprite* logo_ = nullptr;
    engine::ui::LoadingBar* bar_ = nullptr;
    engine::Label* versionLabel_ = nullptr;
    engine::Label* userIdLabel_ = nullptr;
};
