/*
 * Implements the scene tree: ownership of children, transforms, inherited colour and opacity, life
 * cycle and drawing. A parent holds one reference to each child, while the child's pointer back is
 * plain and is cleared on removal. Entering and leaving the running scene travels down the tree
 * and resumes or pauses the node's timers, actions and listeners, which live in the director's
 * managers under the node as target. Setters only store values and mark transforms dirty; visit
 * later sorts children, refreshes world transforms where needed and calls draw in back-to-front
 * order.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {
// Shared by every node: a later arrival gets a higher number, which breaks ties between siblings
// of equal z.
uint32_t g_arrival = 0;
// Numbers nodes in the order they are drawn.
uint32_t g_visitCounter = 0;
// Children fetched this far ahead of the one visited.
constexpr size_t kVisitPrefetchAhead = 6;
// What a sprite's visit and draw read of it (a plain node reads less; fetching past it is harmless).
constexpr size_t kVisitPrefetchBytes = 384;
// Raised whenever a child is inserted, detached or reordered in any tree.
uint64_t g_orderGeneration = 0;
constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

Scheduler* scheduler() { return Director::getInstance()->getScheduler(); }
ActionManager* actionManager() { return Director::getInstance()->getActionManager(); }
EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }
}  // namespace

Node* Node::create() {
    return createAutoreleased<Node>([](Node* n) { return n->init(); });
}

Node::Node() = default;

Node::~Node() {
    // Children may outlive us if someone else retains them; they must not point back here.
    for (Node* child : children_) {
        // Cleared before the release, which may destroy the child.
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    Director* director = Director::getInstance();
    // The managers know this node by its address, so its entries must go before the memory does.
    // Each is tested because the director may hold none.
    if (director->getActionManager()) director->getActionManager()->removeAllActionsFromTarget(this);
    if (director->getScheduler()) director->getScheduler()->unscheduleAllForTarget(this);
    if (director->getEventDispatcher()) director->getEventDispatcher()->removeEventListenersForTarget(this);
}

bool Node::init() { return true; }

// ---- tree ---------------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        ENGINE_LOG_ERROR("addChild: null child refused");
        return;
    }
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) {
        ENGINE_LOG_ERROR("addChild: null child refused");
        return;
    }
    // The tag is set before inserting because insertChild may run the child's onEnter, which can
    // then already look at it.
    child->tag_ = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) {
        ENGINE_LOG_ERROR("addChild: null child refused");
        return;
    }
    child->name_ = name;
    insertChild(child, localZOrder);
}

// Shared end of the addChild overloads. A child must have no parent yet: moving a node means
// removing it from the old one first.
void Node::insertChild(Node* child, int z) {
    if (child->parent_) {
        ENGINE_LOG_ERROR("addChild: node '%s' already has a parent", child->name_.c_str());
        return;
    }
    if (child == this) {
        ENGINE_LOG_ERROR("addChild: a node cannot be its own child");
        return;
    }
    // The tree's own reference, given back by detachChild or the destructor.
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = z;
    child->orderOfArrival_ = ++g_arrival;
    child->markTransformDirty();
    children_.push_back(child);
    childrenOrderDirty_ = true;
    ++g_orderGeneration;
    // The child takes over the inherited factors at once; 255 and white are neutral when this node
    // does not cascade.
    child->updateDisplayedOpacity(cascadeOpacity_ ? displayed_.opacity : 255);
    child->updateDisplayedColor(cascadeColor_ ? displayed_.color : Color3B::WHITE);
    // Comes last, so onEnter sees a child that is fully linked in. Under a parent that is not
    // running, the child enters later, with the parent.
    if (running_) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
}

// index must be the child's place in children_. The exit calls and the cleanup run while the child
// still has its parent, so they can look up the tree.
void Node::detachChild(Node* child, size_t index, bool cleanup) {
    if (child->running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its timers and actions, paused by onExit, and onEnter
    // resumes them if it is added again.
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(index));
    ++g_orderGeneration;
    // Last, because this may be the final reference and destroy the child.
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child) return;
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it == children_.end()) return;
    detachChild(child, static_cast<size_t>(it - children_.begin()), cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Detach from the back; a child's onExit may remove further children, so re-check each time.
    while (!children_.empty()) detachChild(children_.back(), children_.size() - 1, cleanup);
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

// If the parent held the last reference, this node is gone when the call returns, so the caller
// must not touch it afterwards.
void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->parent_ != this) return;
    child->localZOrder_ = localZOrder;
    // A fresh arrival number puts the child after siblings of equal z, even when its z did not
    // change.
    child->orderOfArrival_ = ++g_arrival;
    childrenOrderDirty_ = true;
    ++g_orderGeneration;
}

// A parentless node only stores the value; the addChild overload without a z uses it later.
void Node::setLocalZOrder(int z) {
    if (parent_) {
        parent_->reorderChild(this, z);
    } else {
        localZOrder_ = z;
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_)
        if (child->tag_ == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_)
        if (child->name_ == name) return child;
    return nullptr;
}

// Goes down one name per step, always to the first direct child of that name. For "a/b" it takes
// "a", moves start to 2, then takes "b". Empty parts are skipped, so "a//b" and "a/" work as "a/b"
// and "a".
Node* Node::findByPath(const std::string& path) const {
    const Node* node = this;
    size_t start = 0;
    while (node && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!part.empty()) node = node->getChildByName(part);
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // An empty path means this node itself, but a path of slashes alone, such as "/", names
    // nothing and gives null.
    return const_cast<Node*>(node == this && !path.empty() ? nullptr : node);
}

// Depth first: a match deep under the first child wins over a direct child that comes later.
Node* Node::findDescendantByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
        if (Node* found = child->findDescendantByName(name)) return found;
    }
    return nullptr;
}

// Climbs to the root; null when the root is not a scene, as in a tree not yet attached to one.
Scene* Node::getScene() const {
    const Node* node = this;
    while (node->parent_) node = node->parent_;
    return dynamic_cast<Scene*>(const_cast<Node*>(node));
}

void Node::sortAllChildren() {
    if (!childrenOrderDirty_) return;
    // Insertion sort: stable by arrival, allocation-free, and near-linear for the usual almost-sorted case.
    for (size_t i = 1; i < children_.size(); ++i) {
        Node* item = children_[i];
        size_t j = i;
        // With z values 0, 2, 1 the last item moves one step left past the 2 and stops at the 0.
        // Equal z falls back to arrival order.
        while (j > 0 && (children_[j - 1]->localZOrder_ > item->localZOrder_ ||
                         (children_[j - 1]->localZOrder_ == item->localZOrder_ &&
                          children_[j - 1]->orderOfArrival_ > item->orderOfArrival_))) {
            children_[j] = children_[j - 1];
            --j;
        }
        children_[j] = item;
    }
    childrenOrderDirty_ = false;
}

// Two equal readings mean no insertion, removal or reordering through these functions in between.
uint64_t Node::globalOrderGeneration() { return g_orderGeneration; }

// ---- geometry -----------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) {
    position_ = position;
    markTransformDirty();
}

// Worked out once from the parent's present size: (0.5, 0.5) in a 768 x 1136 parent gives (384,
// 568). A later resize of the parent does not move the node, and without a parent the result is
// (0, 0).
void Node::setNormalizedPosition(const Vec2& fraction) {
    Size s = parent_ ? parent_->contentSize_ : Size::ZERO;
    setPosition(Vec2(fraction.x * s.width, fraction.y * s.height));
}

void Node::setAnchorPoint(const Vec2& anchor) {
    anchor_ = anchor;
    // The anchor in points is cached because the transform reads it; it has to follow both the
    // anchor and the content size.
    anchorInPoints_ = getAnchorPointInPoints();
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    ignoreAnchor_ = ignore;
    markTransformDirty();
}

void Node::setContentSize(const Size& size) {
    contentSize_ = size;
    anchorInPoints_ = getAnchorPointInPoints();
    markTransformDirty();
}

void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float sx, float sy) {
    scaleX_ = sx;
    scaleY_ = sy;
    markTransformDirty();
}

void Node::setScaleX(float sx) { setScale(sx, scaleY_); }
void Node::setScaleY(float sy) { setScale(scaleX_, sy); }

void Node::setRotation(float degrees) {
    rotation_ = degrees;
    markTransformDirty();
}

void Node::updateNodeToParentTransform() const {
    // Translate to position, rotate clockwise, scale, then move the anchor to the origin.
    float cs = 1.f, sn = 0.f;
    if (rotation_ != 0.f) {
        // Negated because positive degrees turn clockwise while the y axis points up: at 90
        // degrees the point (1, 0) goes to (0, -1).
        const float rad = -rotation_ * kDegToRad;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    Vec2 ap = ignoreAnchor_ ? Vec2::ZERO : anchorInPoints_;
    AffineTransform t;
    t.a = cs * scaleX_;
    t.b = sn * scaleX_;
    t.c = -sn * scaleY_;
    t.d = cs * scaleY_;
    // Chosen so that the anchor lands exactly on the position. With a 100 x 50 size, middle anchor
    // (50, 25), scale 2 and position (200, 100), tx is 200 - 100 = 100 and ty is 100 - 50 = 50.
    t.tx = position_.x - (t.a * ap.x + t.c * ap.y);
    t.ty = position_.y - (t.b * ap.x + t.d * ap.y);
    transform_ = t;
    transformDirty_ = false;
}

// Multiplies up the parent chain instead of using the world transform kept by visit, so the answer
// does not depend on the node having been drawn. The parent goes on the left: the child's
// transform applies first.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// Measured from the anchor: with the anchor at (50, 25), node point (60, 25) becomes (10, 0). The
// anchor counts here even when it is ignored for positioning.
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// In the parent's coordinates, and from this node's content size alone; children that stick out
// are not included.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- appearance ---------------------------------------------------------------------------------

void Node::setVisible(bool visible) { visible_ = visible; }

void Node::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    // The parent's displayed value already holds everything above it, so one step up is enough.
    uint8_t parentOpacity = (parent_ && parent_->cascadeOpacity_) ? parent_->displayed_.opacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::setColor(const Color3B& color) {
    color_ = color;
    Color3B parentColor = (parent_ && parent_->cascadeColor_) ? parent_->displayed_.color : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // Multiplied as fractions of 255 and rounded down: 128 under a parent of 128 gives 16384 / 255
    // = 64. The own opacity_ stays unchanged, so nothing is lost over repeated updates.
    displayed_.opacity = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
    uint8_t passOn = cascadeOpacity_ ? displayed_.opacity : 255;
    for (Node* child : children_) child->updateDisplayedOpacity(passOn);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    displayed_.color = Color3B(static_cast<uint8_t>(color_.r * parentColor.r / 255),
                               static_cast<uint8_t>(color_.g * parentColor.g / 255),
                               static_cast<uint8_t>(color_.b * parentColor.b / 255));
    Color3B passOn = cascadeColor_ ? displayed_.color : Color3B::WHITE;
    for (Node* child : children_) child->updateDisplayedColor(passOn);
}

void Node::setCascadeOpacityEnabled(bool on) {
    cascadeOpacity_ = on;
    // Setting the same opacity again pushes the new factor, or a neutral 255, down to the children
    // at once.
    setOpacity(opacity_);
}

void Node::setCascadeColorEnabled(bool on) {
    cascadeColor_ = on;
    setColor(color_);
}

// ---- actions ------------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node that is paused or not in the running scene starts paused; onEnter
    // or resume sets it going.
    actionManager()->addAction(action, this, !running_ || paused_);
    return action;
}

void Node::stopAllActions() { actionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { actionManager()->removeActionByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actionManager()->getActionByTag(tag, this); }
size_t Node::getNumberOfRunningActions() const { return actionManager()->getNumberOfRunningActionsInTarget(this); }

// ---- schedules ----------------------------------------------------------------------------------

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    updateScheduled_ = true;
    updatePriority_ = priority;
    // The callback captures this, which holds only because cleanup and the destructor unschedule
    // the node.
    scheduler()->scheduleUpdate(this, priority, !running_ || paused_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    updateScheduled_ = false;
    scheduler()->unscheduleUpdate(this);
}

void Node::update(float) {}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, Scheduler::REPEAT_FOREVER, 0.f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    scheduler()->schedule(selector, this, interval, repeat, delay, !running_ || paused_);
}

void Node::schedule(std::function<void(float)> callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, Scheduler::REPEAT_FOREVER, 0.f, key);
}

void Node::schedule(std::function<void(float)> callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    scheduler()->schedule(std::move(callback), this, interval, repeat, delay, !running_ || paused_, key);
}

// A one-shot is a timer with interval 0 and repeat 0, so only the delay is left to set its time.
void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0.f, 0, delay); }

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0.f, 0, delay, key);
}

void Node::unschedule(SEL_SCHEDULE selector) { scheduler()->unschedule(selector, this); }
void Node::unschedule(const std::string& key) { scheduler()->unschedule(key, this); }
bool Node::isScheduled(SEL_SCHEDULE selector) const { return scheduler()->isScheduled(selector, this); }
bool Node::isScheduled(const std::string& key) const { return scheduler()->isScheduled(key, this); }

void Node::unscheduleAllCallbacks() {
    updateScheduled_ = false;
    scheduler()->unscheduleAllForTarget(this);
}

// Affects this node alone, not its children. The flag outlives leaving and re-entering the scene,
// since onEnter resumes only nodes that are not paused.
void Node::pause() {
    paused_ = true;
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
    dispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    paused_ = false;
    if (!running_) return;  // onEnter resumes a node that is not in the running scene yet
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
    dispatcher()->resumeEventListenersForTarget(this);
}

// ---- life cycle ---------------------------------------------------------------------------------

void Node::onEnter() {
    // Set before the children enter: a child added from one of their onEnter calls then enters
    // inside insertChild, and the running_ test below keeps it from entering twice.
    running_ = true;
    if (!paused_) {
        scheduler()->resumeTarget(this);
        actionManager()->resumeTarget(this);
        dispatcher()->resumeEventListenersForTarget(this);
    }
    // Iterate over a snapshot by index: a child's onEnter may add or remove siblings.
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i];
        if (!child->running_) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->onExitTransitionDidStart();
}

// paused_ is left alone, so a node that was not paused by its owner comes back to life on the next
// onEnter.
void Node::onExit() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
    dispatcher()->pauseEventListenersForTarget(this);
    // Cleared before the children leave, so a child added during their onExit does not enter.
    running_ = false;
    for (size_t i = 0; i < children_.size(); ++i) {
        Node* child = children_[i];
        if (child->running_) child->onExit();
    }
}

// Drops what the managers hold for this whole subtree. The children stay attached.
void Node::cleanup() {
    actionManager()->removeAllActionsFromTarget(this);
    scheduler()->unscheduleAllForTarget(this);
    dispatcher()->removeEventListenersForTarget(this);
    updateScheduled_ = false;
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->cleanup();
}

// ---- drawing ------------------------------------------------------------------------------------

// Inline: the one caller is `visit`, once for every node whose transform changed.
[[gnu::always_inline]] inline void Node::updateWorldTransform(const AffineTransform& parentToWorld) {
    const AffineTransform& local = getNodeToParentTransform();
    // Under a parent at the world's origin (a scene, a layer: it passes IDENTITY itself) the world
    // transform is the node's own, read from where it is; the product would only turn a -0 into a 0.
    worldIsLocal_ = &parentToWorld == &AffineTransform::IDENTITY;
    if (!worldIsLocal_) worldTransform_ = parentToWorld.concat(local);
    worldDirty_ = false;
}

// A hidden node hides its subtree and gets no new visit number. parentDirty carries a change above
// down to nodes whose own transform did not change.
void Node::visit(DrawList& list, const AffineTransform& parentToWorld, bool parentDirty) {
    if (!visible_) return;
    const bool dirty = parentDirty || worldDirty_;
    if (dirty) updateWorldTransform(parentToWorld);
    if (children_.empty()) {
        // Most nodes are leaves: a sprite, a label.
        visitOrder_ = ++g_visitCounter;
        // When the world transform equals the local one, worldTransform_ is not written, so the
        // flag decides which of the two to read.
        draw(list, worldIsLocal_ ? transform_ : worldTransform_);
        return;
    }
    visitWithChildren(list, dirty);
}

void Node::visitWithChildren(DrawList& list, bool dirty) {
    // Must come first: the loops below rely on negative z values being at the front.
    sortAllChildren();
    const AffineTransform& w = worldIsLocal_ ? transform_ : worldTransform_;
    // Passes the shared IDENTITY object itself, not an equal copy, because updateWorldTransform
    // recognises it by address and then spares each child a matrix product.
    const AffineTransform& toWorld =
        w.a == 1.f && w.b == 0.f && w.c == 0.f && w.d == 1.f && w.tx == 0.f && w.ty == 0.f
            ? AffineTransform::IDENTITY
            : w;
    size_t i = 0;
    for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
        children_[i]->visit(list, toWorld, dirty);
    // The node draws between its children: those with z below 0 end up behind it, the rest in
    // front. With z values -1, 0 and 3 the order is -1, the node, 0, 3.
    visitOrder_ = ++g_visitCounter;
    draw(list, w);
    for (; i < children_.size(); ++i) {
        // A few children ahead, what visiting them reads: nodes are separate objects, and waiting for
        // each in turn is most of a large layer's visit.
        if (i + kVisitPrefetchAhead < children_.size()) {
            const auto* ahead = reinterpret_cast<const char*>(children_[i + kVisitPrefetchAhead]);
            // One fetch per 64 bytes, so 384 bytes make six. It is only a hint: it changes no
            // result.
            for (size_t line = 0; line < kVisitPrefetchBytes; line += 64) __builtin_prefetch(ahead + line);
        }
        children_[i]->visit(list, toWorld, dirty);
    }
}

void Node::draw(DrawList&, const AffineTransform&) {}

}  // namespace engine
