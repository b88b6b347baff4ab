#pragma once
#include "engine/actions/Action.h"

namespace engine {

class ActionInterval;

/// \brief Runs an interval action over and over until stopped.
///
/// Time past the end of one run carries into the next, so the phase after many runs is exactly
/// where the frames put it. A zero-length action runs once per frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    RepeatForever* clone() const override;
    /// \brief The reversed action forever; null when it has no reverse.
    RepeatForever* reverse() const override;
    bool isDone() const override { return false; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;

    ActionInterval* getInnerAction() const { return inner_; }

protected:
    RepeatForever() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);

private:
    // The general case of `step`: a run ends (or is zero-length) within this step.
    [[gnu::noinline]] void stepAcrossRuns(float dt);

    ActionInterval* inner_ = nullptr;  // retained
    double phase_ = 0.0;               // seconds into the current run
    double perSecond_ = 0.0;           // 1 / the inner action's duration
    bool running_ = false;
};

}  // namespace engine
