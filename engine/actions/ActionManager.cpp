#include "engine/actions/ActionManager.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "engine/actions/Action.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// A target's actions: most targets run one or two at a time, kept inside the element itself so that
// stepping them reads no further memory; more move to the heap.
class ActionList {
public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Action* operator[](size_t i) const { return data()[i]; }
    Action* const* begin() const { return data(); }
    Action* const* end() const { return data() + size_; }
    void push_back(Action* action) {
        if (!heap_ && size_ == kInline)
            heap_ = std::make_unique<std::vector<Action*>>(inline_, inline_ + size_);
        if (heap_) {
            heap_->push_back(action);
        } else {
            inline_[size_] = action;
        }
        ++size_;
    }
    /// \brief Empties the list and lets go of its heap storage.
    void reset() {
        heap_.reset();
        size_ = 0;
    }
    void erase(size_t index) {
        Action** d = data();
        for (size_t i = index + 1; i < size_; ++i) d[i - 1] = d[i];
        --size_;
        if (heap_) heap_->pop_back();
    }

private:
    static constexpr size_t kInline = 2;
    Action** data() { return heap_ ? heap_->data() : inline_; }
    Action* const* data() const { return heap_ ? heap_->data() : inline_; }

    Action* inline_[kInline] = {};
    std::unique_ptr<std::vector<Action*>> heap_;  // all of them, once there were more than kInline
    uint32_t size_ = 0;
};

}  // namespace

// One per target with actions. It retains the target, so a node lives while it has actions.
struct ActionManager::Element {
    Node* target = nullptr;
    ActionList actions;  // retained
    bool paused = false;
};

namespace {
constexpr size_t kElementsPerBlock = 64;
// How many targets ahead `update` asks for the memory a step will read.
constexpr size_t kPrefetchAhead = 4;
}  // namespace

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
}

ActionManager::Element* ActionManager::newElement() {
    if (free_.empty()) {
        blocks_.push_back(std::make_unique<Element[]>(kElementsPerBlock));
        Element* block = blocks_.back().get();
        // Handed out first to last, so that targets started together sit together.
        for (size_t i = kElementsPerBlock; i-- > 0;) free_.push_back(block + i);
    }
    Element* e = free_.back();
    free_.pop_back();
    return e;
}

void ActionManager::freeElement(Element* e) {
    e->target = nullptr;
    e->actions.reset();
    e->paused = false;
    free_.push_back(e);
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = targets_.find(target);
    return it == targets_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        ENGINE_LOG_ERROR("ActionManager: null %s refused", action ? "target" : "action");
        return;
    }
    if (action->getTarget()) {
        ENGINE_LOG_ERROR("ActionManager: action is already running, start a clone instead");
        return;
    }
    Element* e = find(target);
    if (!e) {
        e = newElement();
        e->target = target;
        e->paused = paused;
        target->retain();
        targets_.emplace(target, e);
        order_.push_back(e);
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAt(Element* e, size_t index) {
    Action* a = e->actions[index];
    e->actions.erase(index);
    bool keep = false;
    if (e == current_) {
        if (index < currentLimit_) --currentLimit_;
        if (index < currentIndex_) {
            --currentIndex_;
        } else if (index == currentIndex_ && a == stepping_ && !currentSalvaged_) {
            // It is in the middle of its own step: the loop releases it once the step returns.
            currentSalvaged_ = true;
            keep = true;
        }
    }
    if (a->getTarget()) a->stop();
    if (!keep) a->release();
}

void ActionManager::deleteElementIfEmpty(Element* e) {
    if (!e || !e->actions.empty()) return;
    if (updating_) {
        sweepNeeded_ = true;  // the frame loop still walks `order_`
        return;
    }
    targets_.erase(e->target);
    order_.erase(std::find(order_.begin(), order_.end(), e));
    Node* target = e->target;
    freeElement(e);
    target->release();
}

void ActionManager::sweep() {
    sweepNeeded_ = false;
    // Unhook first, release after: a node that dies here may call back into the manager.
    size_t kept = 0;
    for (Element* e : order_) {
        if (e->actions.empty()) {
            targets_.erase(e->target);
            dead_.push_back(e);
        } else {
            order_[kept++] = e;
        }
    }
    order_.resize(kept);
    for (size_t i = 0; i < dead_.size(); ++i) {
        Node* target = dead_[i]->target;
        freeElement(dead_[i]);
        target->release();
    }
    dead_.clear();
}

void ActionManager::removeAllActions() {
    for (size_t i = 0; i < order_.size(); ++i) {
        Element* e = order_[i];
        while (!e->actions.empty()) removeAt(e, e->actions.size() - 1);
    }
    if (updating_) {
        sweepNeeded_ = true;
    } else {
        sweep();
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* e = find(target);
    if (!e) return;
    while (!e->actions.empty()) removeAt(e, e->actions.size() - 1);
    deleteElementIfEmpty(e);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    // Looked up by address only: the original target may be long gone.
    Element* e = find(action->getOriginalTarget());
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    removeAt(e, static_cast<size_t>(it - e->actions.begin()));
    deleteElementIfEmpty(e);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (tag == Action::INVALID_TAG) {
        ENGINE_LOG_ERROR("ActionManager: cannot remove by the invalid tag");
        return;
    }
    Element* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i]->getTag() == tag) {
            removeAt(e, i);
            deleteElementIfEmpty(e);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (tag == Action::INVALID_TAG) {
        ENGINE_LOG_ERROR("ActionManager: cannot look up the invalid tag");
        return nullptr;
    }
    Element* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions) {
        if (a->getTag() == tag) return a;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* e = find(target);
    return e ? e->actions.size() : 0;
}

void ActionManager::pauseTarget(Node* target) {
    if (Element* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* e = find(target)) e->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
    Element* e = find(target);
    return e && e->paused;
}

void ActionManager::update(float dt) {
    if (updating_) {
        ENGINE_LOG_ERROR("ActionManager: update called from inside an action, ignored");
        return;
    }
    updating_ = true;
    // Elements added during the frame sit past `count` and wait for the next one.
    const size_t count = order_.size();
    for (size_t i = 0; i < count; ++i) {
        // Fetch a few targets ahead of time what their first action and their node will read: each
        // action is a chain of separate objects, and waiting for each in turn is most of a step's cost.
        if (i + kPrefetchAhead < count) {
            const Element* ahead = order_[i + kPrefetchAhead];
            if (!ahead->actions.empty()) {
                const auto* action = reinterpret_cast<const char*>(ahead->actions[0]);
                const auto* node = reinterpret_cast<const char*>(ahead->target);
                __builtin_prefetch(action);
                __builtin_prefetch(action + 64);
                __builtin_prefetch(node);
                __builtin_prefetch(node + 48);
            }
        }
        Element* e = order_[i];
        if (e->paused) continue;
        current_ = e;
        currentIndex_ = 0;
        currentLimit_ = e->actions.size();
        while (currentIndex_ < currentLimit_ && !e->paused) {
            Action* a = e->actions[currentIndex_];
            stepping_ = a;
            currentSalvaged_ = false;
            a->step(dt);
            stepping_ = nullptr;
            if (currentSalvaged_) {
                // Removed (and stopped) during its own step; `currentIndex_` already names the next one.
                a->release();
                continue;
            }
            if (a->isDone()) {
                removeAt(e, currentIndex_);
                continue;
            }
            ++currentIndex_;
        }
        if (e->actions.empty()) sweepNeeded_ = true;
        current_ = nullptr;
    }
    updating_ = false;
    if (sweepNeeded_) sweep();
}

}  // namespace engine
