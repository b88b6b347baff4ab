/*
 * Delivers touches to registered listeners. A began event is offered in an order worked out afresh
 * by beganOrder, and the listeners that claim it are stored in touches_ under the finger's id;
 * moves and ends then go to those claimers alone. Handlers may unregister listeners, end touches
 * or even destroy the dispatcher, so the delivery loops run over copies and look at a shared alive
 * flag after each handler. Unregistering clears a listener's owner, which makes such a loop skip
 * it.
 */
#include "engine/input/EventDispatcher.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

using DrawOrder = std::unordered_map<const Node*, uint32_t>;

// Same walk as drawing: children below first, then the node, then the rest; hidden subtrees are skipped.
// Only the places of the nodes in `wanted` (sorted) are noted.
void collectDrawOrder(Node* node, const std::vector<const Node*>& wanted, DrawOrder& order,
                      uint32_t& counter) {
    if (!node->isVisible()) return;
    // The split below needs sorted children: the first loop stops at the first child whose z-order
    // is not negative.
    node->sortAllChildren();
    const std::vector<Node*>& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        collectDrawOrder(children[i], wanted, order, counter);
    // Counts each visible node, wanted or not, so a larger number means drawn later and thus
    // nearer the front.
    ++counter;
    if (std::binary_search(wanted.begin(), wanted.end(), node)) order[node] = counter;
    for (; i < children.size(); ++i) collectDrawOrder(children[i], wanted, order, counter);
}

// Re-checked before every began call: an earlier handler may have hidden or moved the node.
bool reachableInRunningScene(const Node* node) {
    if (!node->isRunning()) return false;
    const Node* top = node;
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
        top = n;
    }
    // A node in a detached tree, or in a scene other than the running one, ends at a different top
    // and is refused.
    return top == Director::getInstance()->getRunningScene();
}

}  // namespace

// The flag lives outside the dispatcher. A method copies the shared pointer before it calls a
// handler and can still read it if that handler destroyed the dispatcher.
EventDispatcher::EventDispatcher() : alive_(std::make_shared<bool>(true)) {}

EventDispatcher::~EventDispatcher() {
    *alive_ = false;
    // Listeners may outlive the dispatcher through references held elsewhere; without an owner
    // they can be registered again.
    for (ListenerPtr& l : listeners_) {
        l->owner_ = nullptr;
        l->node_ = nullptr;
    }
}

bool EventDispatcher::adopt(EventListenerTouchOneByOne* listener, const char* what) {
    if (!listener) {
        ENGINE_LOG_ERROR("%s: null listener refused", what);
        return false;
    }
    if (listener->owner_) {
        ENGINE_LOG_ERROR("%s: listener is registered already", what);
        return false;
    }
    listener->owner_ = this;
    listener->serial_ = ++nextSerial_;
    listeners_.emplace_back(listener);
    return true;
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener,
                                                             Node* node) {
    if (!node) {
        ENGINE_LOG_ERROR("addEventListenerWithSceneGraphPriority: null node refused");
        return;
    }
    // The listener's fields are written only after adopt succeeds, so a refused listener keeps the
    // settings of its present registration.
    if (!adopt(listener, "addEventListenerWithSceneGraphPriority")) return;
    listener->node_ = node;
    listener->fixedPriority_ = 0;
    // A paused node keeps new listeners quiet too; onEnter/resume wake them with the rest.
    listener->paused_ = node->isPaused();
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListenerTouchOneByOne* listener,
                                                        int fixedPriority) {
    if (fixedPriority == 0) {
        ENGINE_LOG_ERROR("addEventListenerWithFixedPriority: priority 0 belongs to scene-graph listeners");
        return;
    }
    if (!adopt(listener, "addEventListenerWithFixedPriority")) return;
    listener->node_ = nullptr;
    listener->fixedPriority_ = fixedPriority;
    listener->paused_ = false;
}

// The touch entry itself stays even when its last claimer goes, so the finger still counts as down
// until it ends.
void EventDispatcher::dropClaims(EventListenerTouchOneByOne* listener) {
    for (auto& [id, active] : touches_) {
        auto& c = active.claimers;
        c.erase(std::remove(c.begin(), c.end(), ListenerPtr(listener)), c.end());
    }
}

void EventDispatcher::unregister(EventListenerTouchOneByOne* listener) {
    // Clearing the owner first makes hears() false, which silences the listener in delivery loops
    // that still hold a copy of it.
    listener->owner_ = nullptr;
    listener->node_ = nullptr;
    listener->paused_ = false;
    // Keep it alive until we are out of this function: the caller may be its own handler.
    ListenerPtr keep(listener);
    dropClaims(listener);
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), keep), listeners_.end());
}

void EventDispatcher::removeEventListener(EventListenerTouchOneByOne* listener) {
    if (!listener || listener->owner_ != this) return;
    unregister(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    if (!node || listeners_.empty()) return;
    // Collected first because unregister erases from listeners_, which would upset a loop running
    // over it.
    std::vector<ListenerPtr> doomed;
    for (const ListenerPtr& l : listeners_) {
        if (l->node_ == node) doomed.push_back(l);
    }
    for (const ListenerPtr& l : doomed) unregister(l.get());
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<ListenerPtr> doomed = listeners_;
    for (const ListenerPtr& l : doomed) unregister(l.get());
    // Active touches are forgotten without a cancelled call, as no listener is left to receive
    // one.
    touches_.clear();
}

void EventDispatcher::pauseEventListenersForTarget(Node* node) {
    for (const ListenerPtr& l : listeners_) {
        // Claims are kept while paused, but hears() blocks delivery. If the finger ends during the
        // pause, the listener is not told, then or after resuming.
        if (node && l->node_ == node) l->paused_ = true;
    }
}

void EventDispatcher::resumeEventListenersForTarget(Node* node) {
    for (const ListenerPtr& l : listeners_) {
        if (node && l->node_ == node) l->paused_ = false;
    }
}

bool EventDispatcher::hears(const EventListenerTouchOneByOne* listener) const {
    return listener->owner_ == this && listener->enabled_ && !listener->paused_;
}

bool EventDispatcher::canBegin(const EventListenerTouchOneByOne* listener) const {
    if (!hears(listener)) return false;
    // Fixed-priority listeners have no node, so there is no visibility to test.
    if (listener->fixedPriority_ != 0) return true;
    return listener->node_ && reachableInRunningScene(listener->node_);
}

std::vector<EventDispatcher::ListenerPtr> EventDispatcher::beganOrder() const {
    struct Candidate {
        int band;         // 0: fixed below zero, 1: scene graph, 2: fixed above zero
        int64_t rank;     // fixed priority, or minus the draw order (front-most first)
        uint64_t serial;  // order of registration breaks ties
        EventListenerTouchOneByOne* listener;
    };
    DrawOrder order;
    // The nodes whose place matters: those of the scene-graph listeners.
    std::vector<const Node*> wanted;
    for (const ListenerPtr& l : listeners_)
        if (l->fixedPriority_ == 0 && l->node_) wanted.push_back(l->node_);
    // Sorted for the binary search in collectDrawOrder. Duplicates, from several listeners on one
    // node, do no harm there.
    std::sort(wanted.begin(), wanted.end());
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!wanted.empty() && scene) {
        uint32_t counter = 0;
        collectDrawOrder(scene, wanted, order, counter);
    }

    std::vector<Candidate> candidates;
    for (const ListenerPtr& l : listeners_) {
        if (!hears(l.get())) continue;
        if (l->fixedPriority_ != 0) {
            candidates.push_back({l->fixedPriority_ < 0 ? 0 : 2, l->fixedPriority_, l->serial_, l.get()});
            continue;
        }
        // A node missing from `order` is hidden, below a hidden parent or outside the running
        // scene.
        auto it = l->node_ ? order.find(l->node_) : order.end();
        if (it == order.end() || !l->node_->isRunning()) continue;
        // Negated so that the front-most node sorts first: draw order 7 gives -7, ahead of -3 for
        // draw order 3.
        candidates.push_back({1, -static_cast<int64_t>(it->second), l->serial_, l.get()});
    }
    std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.band != b.band) return a.band < b.band;
        if (a.rank != b.rank) return a.rank < b.rank;
        return a.serial < b.serial;
    });
    std::vector<ListenerPtr> result;
    result.reserve(candidates.size());
    for (const Candidate& c : candidates) result.emplace_back(c.listener);
    return result;
}

void EventDispatcher::touchBegan(int id, Vec2 designPoint) {
    if (auto it = touches_.find(id); it != touches_.end()) {
        // The host lost the end of this finger; its claimers must not stay pressed.
        ENGINE_LOG_WARN("touch %d began again while down; cancelling the old one", id);
        Vec2 last = it->second.touch->getLocation();
        // finishTouch runs handlers, so the flag is copied beforehand and no member may be used
        // after it turns false.
        std::shared_ptr<bool> alive = alive_;
        finishTouch(id, last, Phase::Cancelled);
        if (!*alive) return;
    }
    std::vector<ListenerPtr> order = beganOrder();
    if (order.empty()) return;

    RefPtr<Touch> touch = Touch::create(id, designPoint);
    if (!touch) return;
    std::vector<ListenerPtr> claimers;
    std::shared_ptr<bool> alive = alive_;
    for (const ListenerPtr& l : order) {
        // The order was fixed before the first handler ran, so each listener is tested again just
        // before its turn.
        if (!canBegin(l.get()) || !l->onTouchBegan) continue;
        // Call a copy: a handler may reassign itself while it runs.
        auto handler = l->onTouchBegan;
        bool claimed = handler(touch.get());
        if (!*alive) return;
        if (!claimed) continue;
        // It may have unregistered itself while claiming; then it gets nothing more.
        if (l->owner_ == this) claimers.push_back(l);
        // Swallowing takes effect only after a claim; a listener that declines lets the touch go
        // on to the next.
        if (l->swallow_) break;
    }
    // Drop claimers removed by a later handler of this same offer.
    claimers.erase(std::remove_if(claimers.begin(), claimers.end(),
                                  [this](const ListenerPtr& l) { return l->owner_ != this; }),
                   claimers.end());
    // An unclaimed touch is not stored, and its later moves and end find no entry.
    if (claimers.empty()) return;
    touches_[id] = ActiveTouch{touch, std::move(claimers)};
}

void EventDispatcher::touchMoved(int id, Vec2 designPoint) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;  // nobody claimed it
    RefPtr<Touch> touch = it->second.touch;
    touch->moveTo(designPoint);
    // Copied because a handler may unregister a claimer or finish this touch, changing or erasing
    // the stored list.
    std::vector<ListenerPtr> claimers = it->second.claimers;
    std::shared_ptr<bool> alive = alive_;
    for (const ListenerPtr& l : claimers) {
        // Tests hears() and not canBegin(), so a claimer goes on receiving moves after its node is
        // hidden or leaves the scene.
        if (!hears(l.get()) || !l->onTouchMoved) continue;
        auto handler = l->onTouchMoved;
        handler(touch.get());
        if (!*alive) return;
    }
}

void EventDispatcher::finishTouch(int id, Vec2 designPoint, Phase phase) {
    auto it = touches_.find(id);
    if (it == touches_.end()) return;
    // Forget the finger first, so a handler may start a new touch with the same id.
    ActiveTouch active = std::move(it->second);
    touches_.erase(it);
    if (!(designPoint == active.touch->getLocation())) active.touch->moveTo(designPoint);
    std::shared_ptr<bool> alive = alive_;
    for (const ListenerPtr& l : active.claimers) {
        // dropClaims cannot reach this local list either, so a claimer removed by an earlier
        // handler is skipped by this test.
        if (!hears(l.get())) continue;
        auto handler = phase == Phase::Ended ? l->onTouchEnded : l->onTouchCancelled;
        if (!handler) continue;
        handler(active.touch.get());
        if (!*alive) return;
    }
}

void EventDispatcher::touchEnded(int id, Vec2 designPoint) {
    finishTouch(id, designPoint, Phase::Ended);
}

void EventDispatcher::touchCancelled(int id, Vec2 designPoint) {
    finishTouch(id, designPoint, Phase::Cancelled);
}

void EventDispatcher::cancelAllTouches() {
    // Ids are listed first because finishTouch erases entries. One that a handler has already
    // finished is simply not found.
    std::vector<std::pair<int, Vec2>> down;
    for (const auto& [id, active] : touches_) down.emplace_back(id, active.touch->getLocation());
    std::shared_ptr<bool> alive = alive_;
    for (const auto& [id, where] : down) {
        finishTouch(id, where, Phase::Cancelled);
        if (!*alive) return;
    }
}

}  // namespace engine
