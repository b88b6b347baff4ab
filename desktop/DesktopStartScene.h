#pragma once

#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"

class GameplayScene;

/// \brief What follows the splash on the desktop until the loading scene and the main menu exist: a
/// plain "Loading…" screen that runs the start-up chain through the game's own layers, then starts a
/// round on the first world.
///
/// The chain, one task after another, each started on a frame once the one before has answered: the
/// tuning data, the automatic anonymous user, a refresh of that user, the user's game object, then the
/// player record filled from it. A task that fails is logged and skipped, so the round still plays,
/// from whatever record there is (a new player's when the game object did not come).
class DesktopStartScene : public engine::Scene {
public:
    /// \brief Name of the label in the middle of the screen.
    static constexpr const char* kLabelName = "loadingLabel";
    /// \brief What the label says.
    static constexpr const char* kLoadingText = "Loading\u2026";
    /// \brief The world the round is started on.
    static constexpr int kFirstWorld = 1;
    /// \brief Seconds of the fade through black into the round.
    static constexpr float kFadeSeconds = 0.5f;

    /// \brief The start-up tasks in the order they run.
    enum class Task { TuningData, AnonymousUser, RefreshUser, GameObject, Record, Done };

    /// \brief A start screen, label in place; the chain begins with its first frame.
    static DesktopStartScene* create();
    bool init() override;
    /// \brief Starts the current task when none is out; hands over to the round once all are done.
    void update(float dt) override;

    /// \brief The task running or next to run (`Done` once the round has been started).
    Task getTask() const { return task_; }
    /// \brief Names of the tasks that failed, in order ("tuning data", "game object" …).
    const std::vector<std::string>& getFailedTasks() const { return failed_; }
    /// \brief The round this screen handed over to, while it exists.
    GameplayScene* getRound() const;
    /// \brief A task's name for log lines.
    static const char* taskName(Task task);

    /// \brief The backend's answers to the task that is out.
    void taskSucceeded();
    void taskFailed();

protected:
    DesktopStartScene() = default;
    template <typename T, typename Init>
    friend T* engine::createAutoreleased(Init&& init);

private:
    void startTask();
    void finishTask(bool succeeded);
    void startRound();

    Task task_ = Task::TuningData;
    bool issued_ = false;
    std::vector<std::string> failed_;
    engine::WeakPtr<GameplayScene> round_;
};
