#pragma once
#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

/// \brief A scene change through a colour: the colour fades in over the old scene for the first half,
/// out over the new one for the second half.
///
/// Timeline of a transition of duration D: at its start the old scene gets `onExitTransitionDidStart`;
/// at D/2 the old scene leaves (`onExit`, it is no longer drawn) and the new one is drawn under the
/// colour; at D the new scene is entered (`onEnter`, then `onEnterTransitionDidFinish`), the transition
/// ends and the new scene runs. The transition's clock is a scheduled update, so stopping the frame loop
/// freezes it where it is.
class TransitionFade : public Scene {
public:
    /// \brief A fade of `duration` seconds through `color` into `scene` (black by default).
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::BLACK);
    ~TransitionFade() override;

    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    /// \brief Current opacity of the colour cover (0..255).
    uint8_t getCoverOpacity() const { return cover_; }
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(DrawList& list, const AffineTransform& parentToWorld, bool parentDirty) override;

    TransitionFade() = default;

private:
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    void finish();

    RefPtr<Scene> in_, out_;
    float duration_ = 0.f;
    double elapsed_ = 0.0;
    Color3B color_;
    uint8_t cover_ = 0;
    bool outLeft_ = false, finished_ = false;
    friend class Director;
};

}  // namespace engine
