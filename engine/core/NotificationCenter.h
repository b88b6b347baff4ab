#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/RefPtr.h"

namespace engine {

/// \brief Named broadcasts between parts of the game that do not know each other.
///
/// Targets are held weakly: a destroyed target is never called and its entries go away by themselves.
/// A post delivers to the observers registered when it started; one removed during the post (by any
/// callback) is not called afterwards, one added during it waits for the next post.
class NotificationCenter {
public:
    /// \brief The process-wide centre.
    static NotificationCenter* getInstance();

    /// \brief Calls `callback(object)` for every post of `name`. One entry per (target, name): adding
    /// again while registered is ignored. A null target is allowed (never expires; remove it with null).
    void addObserver(Ref* target, std::function<void(Ref*)> callback, const std::string& name);
    /// \brief The selector form: calls `target->*selector(object)`.
    void addObserver(Ref* target, SEL_CallFuncO selector, const std::string& name);
    /// \brief Delivers `name` to its observers, in the order they were added.
    void postNotification(const std::string& name, Ref* object = nullptr);
    /// \brief Stops `target` hearing `name`.
    void removeObserver(Ref* target, const std::string& name);
    /// \brief Stops `target` hearing anything; returns how many entries went.
    size_t removeAllObservers(Ref* target);
    /// \brief True when `target` (alive) hears `name`.
    bool hasObserver(Ref* target, const std::string& name) const;
    /// \brief Live entries for `name` (all names when empty).
    size_t getObserverCount(const std::string& name = "") const;
    /// \brief Forgets every observer (between tests).
    void clear();

private:
    struct Observer {
        WeakPtr<Ref> target;
        bool hasTarget = false;
        Ref* key = nullptr;  // identity only; never dereferenced once the target may be gone
        std::string name;
        std::function<void(Ref*)> callback;
        bool removed = false;
    };
    NotificationCenter() = default;
    bool expired(const Observer& o) const { return o.removed || (o.hasTarget && !o.target.get()); }
    void purgeExpired();

    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
