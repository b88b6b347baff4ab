#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Size.h"
#include "engine/core/Vec2.h"
#include "engine/render/DrawList.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Node;
class Scene;
class Scheduler;
class TransitionFade;
class View;

/// \brief Owns the frame loop: the running scene, scene changes, the scheduler, the action manager,
/// touch dispatch and the design resolution.
///
/// One frame (`mainLoop`): run the main-thread queue, step the scheduler (actions first, then
/// per-frame updates, then timers), switch to a pending scene, build the draw list and hand it to the
/// view, drain the autorelease pool. While the loop is stopped a frame does nothing at all. A frame
/// that no view shows (no view, or one that draws nothing) makes no draw list; it only puts children
/// in drawing order, as drawing would.
class Director {
public:
    /// \brief The process-wide director.
    static Director* getInstance();

    /// \brief Makes `scene` the first running scene.
    void runWithScene(Scene* scene);
    /// \brief Replaces the running scene at the start of the next frame; a transition scene
    /// (`TransitionFade`) may be passed. A replace asked for during a transition waits for its end.
    void replaceScene(Scene* scene);
    /// \brief The scene being shown (a transition while one runs).
    Scene* getRunningScene() const { return running_.get(); }
    /// \brief The scene that will replace the running one, if any.
    Scene* getNextScene() const { return next_.get(); }
    /// \brief Counts every change of the running scene (a fade starting and ending is two): whoever
    /// watches the screen compares two readings instead of looking through the tree each frame.
    uint64_t getSceneChanges() const { return sceneChanges_; }

    /// \brief One frame of `dt` seconds.
    void mainLoop(float dt);
    /// \brief Stops the frame loop: frames do nothing until `startAnimation`.
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return animating_; }
    /// \brief Seconds per frame (1/60).
    float getAnimationInterval() const { return 1.f / 60.f; }
    uint64_t getTotalFrames() const { return frames_; }
    /// \brief Asks the host loop to end.
    void end() { ending_ = true; }
    bool isEnding() const { return ending_; }
    /// \brief Frame statistics overlay; kept as a flag only.
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

    /// \brief Fixed-width design resolution: the visible width is always `width`.
    void setDesignResolutionSize(float width, float height);
    const Size& getDesignResolutionSize() const { return design_; }
    /// \brief The screen in pixels.
    void setFrameSize(const Size& frame);
    const Size& getFrameSize() const { return frame_; }
    /// \brief Visible design area: width 768, height 768 × frame height ÷ frame width.
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    Size getWinSize() const { return getVisibleSize(); }
    /// \brief Design points to frame pixels.
    float getContentScale() const;

    /// \brief The view that shows frames (not retained by the caller; the director keeps it).
    void setView(View* view);
    View* getView() const { return view_.get(); }

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actions_.get(); }
    EventDispatcher* getEventDispatcher() const { return events_.get(); }
    /// \brief The draw list of the last frame; after frames no view showed, the running scene's as it
    /// stands (built now).
    const DrawList& getDrawList();
    /// \brief Builds the draw list of the running scene now (without stepping time).
    const DrawList& buildDrawList();

    /// \brief Ends every scene and clears all state: a fresh director for the next test or tool run.
    void reset();

private:
    friend class TransitionFade;
    Director();
    ~Director();
    void setNextScene();
    void completeTransition(TransitionFade* transition);
    void keepDrawingOrder();

    RefPtr<Scene> running_, next_;
    RefPtr<View> view_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
    DrawList drawList_;
    // The last frames made no draw list (nobody saw them).
    bool drawListStale_ = false;
    // What the last walk that put children in drawing order found.
    struct DrawingOrder {
        bool walked = false;
        uint64_t generation = 0;
        uint64_t sceneChanges = 0;
        const Scene* shown = nullptr;
        std::vector<Node*> hiddenParents;
    };
    DrawingOrder drawingOrder_;
    Size design_{768.f, 1136.f};
    Size frame_{768.f, 1136.f};
    uint64_t frames_ = 0;
    uint64_t sceneChanges_ = 0;
    bool animating_ = true, ending_ = false, displayStats_ = false;
};

}  // namespace engine
