#include "engine/core/NotificationCenter.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

NotificationCenter* NotificationCenter::getInstance() {
    static auto* center =
        new NotificationCenter;  // never destroyed: observers may leave during static teardown
    return center;
}

void NotificationCenter::purgeExpired() {
    std::erase_if(observers_, [this](const std::shared_ptr<Observer>& o) { return expired(*o); });
}

void NotificationCenter::addObserver(Ref* target, std::function<void(Ref*)> callback,
                                     const std::string& name) {
    if (!callback) {
        ENGINE_LOG_WARN("NotificationCenter: empty callback for '%s' ignored", name.c_str());
        return;
    }
    purgeExpired();
    // A target already hearing this name keeps its first callback: screens re-register on every
    // onEnter, and a repeat must neither double the calls nor disturb a post in progress.
    if (target && hasObserver(target, name)) return;
    auto o = std::make_shared<Observer>();
    o->target = target;
    o->hasTarget = target != nullptr;
    o->key = target;
    o->name = name;
    o->callback = std::move(callback);
    observers_.push_back(std::move(o));
}

void NotificationCenter::addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name) {
    if (!target || !selector) {
        ENGINE_LOG_WARN("NotificationCenter: selector observer for '%s' needs a target and a selector",
                        name.c_str());
        return;
    }
    // The weak pair turns a call after the target's death into nothing, whatever path got us there.
    CallbackPair<SEL_CallFuncO> pair(target, selector);
    addObserver(
        target, [pair](Ref* object) { pair.run(object); }, name);
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    std::vector<std::shared_ptr<Observer>> snapshot;
    for (const auto& o : observers_)
        if (o->name == name && !expired(*o)) snapshot.push_back(o);
    // Keep the object and each target alive through their call, unless they are already being
    // destroyed (a destructor may post): those have no reference left to take.
    auto alive = [](Ref* r) { return r && r->getReferenceCount() > 0; };
    RefPtr<Ref> keepObject(alive(object) ? object : nullptr);
    for (const auto& o : snapshot) {
        if (expired(*o)) continue;
        Ref* t = o->hasTarget ? o->target.get() : nullptr;
        if (o->hasTarget && !alive(t)) continue;
        RefPtr<Ref> keepTarget(t);
        o->callback(object);
    }
}

void NotificationCenter::removeObserver(Ref* target, const std::string& name) {
    for (auto& o : observers_)
        if (o->key == target && o->name == name) o->removed = true;
    purgeExpired();
}

size_t NotificationCenter::removeAllObservers(Ref* target) {
    size_t n = 0;
    for (auto& o : observers_) {
        if (o->key == target && !o->removed) {
            o->removed = true;
            ++n;
        }
    }
    purgeExpired();
    return n;
}

bool NotificationCenter::hasObserver(Ref* target, const std::string& name) const {
    return std::any_of(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& o) {
        return o->key == target && o->name == name && !expired(*o);
    });
}

size_t NotificationCenter::getObserverCount(const std::string& name) const {
    return size_t(
        std::count_if(observers_.begin(), observers_.end(), [&](const std::shared_ptr<Observer>& o) {
            return (name.empty() || o->name == name) && !expired(*o);
        }));
}

void NotificationCenter::clear() {
    for (auto& o : observers_) o->removed = true;
    observers_.clear();
}

}  // namespace engine
