#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"

namespace engine {

class EventDispatcher;
class Node;
class Touch;

/// \brief Hears touches one finger at a time: a finger's moves and end reach the listener only when
/// its began handler claimed that finger.
///
/// Register it with the director's `EventDispatcher`, either tied to a node (front-most node first) or
/// with a fixed priority. A listener can be registered once at a time.
class EventListenerTouchOneByOne : public Ref {
public:
    /// \brief A listener with no handlers, enabled, not swallowing.
    static EventListenerTouchOneByOne* create();
    /// \brief A swallowing listener: `began` decides which fingers it claims, `ended` hears a claimed
    /// finger lift; moves and cancels go unheard.
    static EventListenerTouchOneByOne* createSwallowing(std::function<bool(Touch*)> began,
                                                        std::function<void(Touch*)> ended = {});

    /// \brief A finger went down; return true to claim it (and get its moves and end).
    std::function<bool(Touch*)> onTouchBegan;
    /// \brief A claimed finger moved.
    std::function<void(Touch*)> onTouchMoved;
    /// \brief A claimed finger went up.
    std::function<void(Touch*)> onTouchEnded;
    /// \brief A claimed finger was taken away by the system.
    std::function<void(Touch*)> onTouchCancelled;

    /// \brief When on, a finger this listener claims is not offered to the listeners after it.
    void setSwallowTouches(bool swallow) { swallow_ = swallow; }
    /// \brief True when claimed fingers are kept from the listeners after this one.
    bool isSwallowTouches() const { return swallow_; }
    /// \brief A disabled listener hears nothing, claimed fingers included.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    /// \brief True unless disabled.
    bool isEnabled() const { return enabled_; }

    /// \brief True while a dispatcher holds this listener.
    bool isRegistered() const { return owner_ != nullptr; }
    /// \brief The node this listener follows (null for fixed-priority listeners or once unregistered).
    Node* getAssociatedNode() const { return node_; }
    /// \brief The fixed priority (0 for a scene-graph listener).
    int getFixedPriority() const { return fixedPriority_; }
    /// \brief True while paused through its node (`Node::pause`, or the node left the running scene).
    bool isPaused() const { return paused_; }

private:
    EventListenerTouchOneByOne() = default;
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
    friend class EventDispatcher;

    bool swallow_ = false;
    bool enabled_ = true;
    // Registration state, written only by the dispatcher that holds the listener.
    EventDispatcher* owner_ = nullptr;
    Node* node_ = nullptr;
    int fixedPriority_ = 0;
    bool paused_ = false;
    uint64_t serial_ = 0;
};

}  // namespace engine
