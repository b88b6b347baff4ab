#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Vec2.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"

namespace engine {

class Node;

/// \brief Hands the host's touches to the registered listeners, front-most node first.
///
/// Order of a finger going down: fixed-priority listeners below 0 (lowest first), then scene-graph
/// listeners from the node drawn last to the node drawn first, then fixed-priority listeners above 0.
/// A scene-graph listener hears a finger only while its node is in the running scene, running, visible
/// with all its parents, not paused, and the listener is enabled. The first listener that claims and
/// swallows ends the offer. Moves, the end and a cancel of that finger go to the listeners that claimed
/// it, in the same order, while they stay registered, enabled and not paused.
///
/// Listeners may be added or removed, and nodes removed or destroyed, from inside any handler: a
/// removed listener is never called again and a new one starts with the next finger. The director owns
/// the dispatcher; nodes unregister, pause and resume their listeners themselves.
class EventDispatcher {
public:
    /// \brief An empty dispatcher (the director makes one).
    EventDispatcher();
    /// \brief Unregisters every listener still held.
    ~EventDispatcher();
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    /// \brief Registers `listener` (retained) to follow `node` (not retained) in front-to-back order.
    void addEventListenerWithSceneGraphPriority(EventListenerTouchOneByOne* listener, Node* node);
    /// \brief Registers `listener` (retained) at a fixed place: negative before the scene-graph
    /// listeners, positive after them, lower first. Priority 0 belongs to the scene graph and is refused.
    void addEventListenerWithFixedPriority(EventListenerTouchOneByOne* listener, int fixedPriority);
    /// \brief Unregisters and releases `listener`; it is not called again, even for fingers it claimed.
    void removeEventListener(EventListenerTouchOneByOne* listener);
    /// \brief Unregisters every scene-graph listener of `node` (nodes call this when cleaned up or
    /// destroyed).
    void removeEventListenersForTarget(Node* node);
    /// \brief Unregisters every listener.
    void removeAllEventListeners();
    /// \brief Stops `node`'s listeners hearing anything until resumed.
    void pauseEventListenersForTarget(Node* node);
    /// \brief Lets `node`'s listeners hear touches again.
    void resumeEventListenersForTarget(Node* node);

    /// \brief A finger went down at a point in design coordinates.
    void touchBegan(int id, Vec2 designPoint);
    /// \brief A finger that is down moved.
    void touchMoved(int id, Vec2 designPoint);
    /// \brief A finger went up.
    void touchEnded(int id, Vec2 designPoint);
    /// \brief The system took a finger away.
    void touchCancelled(int id, Vec2 designPoint);
    /// \brief Cancels every finger that is down (the application lost focus).
    void cancelAllTouches();

    /// \brief Number of registered listeners.
    size_t getListenerCount() const { return listeners_.size(); }
    /// \brief Number of fingers down that some listener claimed.
    size_t getActiveTouchCount() const { return touches_.size(); }

private:
    using ListenerPtr = RefPtr<EventListenerTouchOneByOne>;
    struct ActiveTouch {
        RefPtr<Touch> touch;
        std::vector<ListenerPtr> claimers;
    };
    enum class Phase { Moved, Ended, Cancelled };

    bool adopt(EventListenerTouchOneByOne* listener, const char* what);
    void unregister(EventListenerTouchOneByOne* listener);
    void dropClaims(EventListenerTouchOneByOne* listener);
    bool hears(const EventListenerTouchOneByOne* listener) const;
    bool canBegin(const EventListenerTouchOneByOne* listener) const;
    std::vector<ListenerPtr> beganOrder() const;
    void finishTouch(int id, Vec2 designPoint, Phase phase);

    std::vector<ListenerPtr> listeners_;
    std::map<int, ActiveTouch> touches_;
    // Read after each handler call: a handler may reset the director, and this object with it.
    std::shared_ptr<bool> alive_;
    uint64_t nextSerial_ = 0;
};

}  // namespace engine
