#include "engine/scene/Director.h"

#include <algorithm>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/View.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace engine {

namespace {

// The part of drawing that the game can see: each visited node puts its children in drawing order
// (getChildren, look-ups by name and touch order read it). Same walk as Node::visit: a hidden node and
// what is under it are left alone (those with children are noted: showing one needs a new walk).
void putInDrawingOrder(Node* node, std::vector<Node*>& hiddenParents) {
    if (!node->isVisible()) {
        if (!node->getChildren().empty()) hiddenParents.push_back(node);
        return;
    }
    node->sortAllChildren();
    for (Node* child : node->getChildren()) putInDrawingOrder(child, hiddenParents);
}

}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes that die during static destruction still reach their managers.
    static Director* director = new Director();
    return director;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()) {}

Director::~Director() = default;

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOG_ERROR("runWithScene: null scene");
        return;
    }
    if (running_) {
        replaceScene(scene);
        return;
    }
    next_ = scene;
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        ENGINE_LOG_ERROR("replaceScene: null scene");
        return;
    }
    if (!running_) {
        runWithScene(scene);
        return;
    }
    if (next_ && next_.get() != scene) {
        // A scene that never ran still owns actions started at build time.
        next_->cleanup();
    }
    next_ = scene;
}

void Director::setNextScene() {
    if (!next_) return;
    if (auto* fade = dynamic_cast<TransitionFade*>(running_.get()); fade && !fade->isFinished()) {
        return;  // a replace asked for during a fade waits for its end
    }
    RefPtr<Scene> old = running_;
    RefPtr<Scene> incoming = std::move(next_);
    next_ = nullptr;
    auto* fade = dynamic_cast<TransitionFade*>(incoming.get());
    if (old) {
        old->onExitTransitionDidStart();
        if (!fade) {
            old->onExit();
            old->cleanup();
        }
    }
    if (fade) fade->out_ = old;
    running_ = incoming;
    ++sceneChanges_;
    running_->onEnter();
    if (!fade) running_->onEnterTransitionDidFinish();
}

void Director::completeTransition(TransitionFade* transition) {
    if (running_.get() != transition) return;
    // Keep the transition alive until the end of the frame: we are inside its own update.
    transition->retain();
    transition->autorelease();
    RefPtr<Scene> in = transition->in_;
    RefPtr<Scene> out = transition->out_;
    transition->in_ = nullptr;
    transition->out_ = nullptr;
    transition->onExit();
    transition->cleanup();
    if (out) {
        if (out->isRunning()) out->onExit();
        out->cleanup();
    }
    running_ = in;
    ++sceneChanges_;
    if (in) {
        in->onEnter();
        in->onEnterTransitionDidFinish();
    }
}

void Director::mainLoop(float dt) {
    if (!animating_) return;
    scheduler_->runQueuedFunctions();
    actions_->update(dt);
    scheduler_->update(dt);
    if (next_) setNextScene();
    if (view_ && view_->drawsFrames()) {
        buildDrawList();
        view_->present(drawList_, getVisibleSize());
    } else {
        // Nobody sees this frame: no draw list is made until someone asks for one.
        keepDrawingOrder();
        drawListStale_ = true;
    }
    ++frames_;
    AutoreleasePool::current().drain();
}

const DrawList& Director::buildDrawList() {
    drawList_.clear();
    drawListStale_ = false;
    if (running_) running_->visit(drawList_, AffineTransform::IDENTITY, false);
    return drawList_;
}

const DrawList& Director::getDrawList() {
    return drawListStale_ ? buildDrawList() : drawList_;
}

void Director::keepDrawingOrder() {
    // A fade draws only the scene it shows.
    Scene* shown = running_.get();
    if (auto* fade = dynamic_cast<TransitionFade*>(shown))
        shown = fade->outLeft_ ? fade->in_.get() : fade->out_.get();
    // Nothing to do while no child was added, moved or removed anywhere, the same scene is shown and
    // every hidden parent of the last walk is still hidden. (Checked in this order: a node can only go
    // away by leaving its parent, which counts as a change, so the noted ones are all still there.)
    DrawingOrder& kept = drawingOrder_;
    if (kept.walked && kept.generation == Node::globalOrderGeneration() &&
        kept.sceneChanges == sceneChanges_ && kept.shown == shown &&
        std::none_of(kept.hiddenParents.begin(), kept.hiddenParents.end(),
                     [](const Node* node) { return node->isVisible(); }))
        return;
    kept.hiddenParents.clear();
    if (shown) putInDrawingOrder(shown, kept.hiddenParents);
    kept.walked = true;
    kept.generation = Node::globalOrderGeneration();
    kept.sceneChanges = sceneChanges_;
    kept.shown = shown;
}

void Director::stopAnimation() { animating_ = false; }
void Director::startAnimation() { animating_ = true; }

void Director::setDesignResolutionSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        ENGINE_LOG_ERROR("design resolution %gx%g refused", width, height);
        return;
    }
    design_ = Size(width, height);
}

void Director::setFrameSize(const Size& frame) {
    if (frame.width <= 0 || frame.height <= 0) {
        ENGINE_LOG_ERROR("frame size %gx%g refused", frame.width, frame.height);
        return;
    }
    frame_ = frame;
    if (view_) view_->setFrameSize(frame);
}

Size Director::getVisibleSize() const {
    // Fixed width: the whole design width is always shown, the height follows the screen's shape.
    return Size(design_.width, design_.width * frame_.height / frame_.width);
}

float Director::getContentScale() const { return frame_.width / design_.width; }

void Director::setView(View* view) {
    view_ = view;
    if (view_) frame_ = view_->getFrameSize();
}

void Director::reset() {
    if (next_) {
        next_->cleanup();
        next_ = nullptr;
    }
    if (running_) {
        if (running_->isRunning()) running_->onExit();
        running_->cleanup();
        running_ = nullptr;
        ++sceneChanges_;
    }
    actions_->removeAllActions();
    view_ = nullptr;
    for (int i = 0; i < 8 && AutoreleasePool::current().size() > 0; ++i) AutoreleasePool::current().drain();
    scheduler_ = std::make_unique<Scheduler>();
    events_ = std::make_unique<EventDispatcher>();
    drawList_.clear();
    drawListStale_ = false;
    drawingOrder_ = DrawingOrder{};
    design_ = Size(768.f, 1136.f);
    frame_ = Size(768.f, 1136.f);
    frames_ = 0;
    animating_ = true;
    ending_ = false;
    displayStats_ = false;
}

}  // namespace engine
