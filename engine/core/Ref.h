#pragma once
// Intrusive reference counting shared by every engine object.

namespace engine {

class WeakControl;

/// \brief Base of every engine object: an intrusive reference count plus a weak-handle control block.
///
/// A new object starts with one reference owned by its creator; `autorelease()` hands that reference
/// to the current autorelease pool, which the director drains after every frame.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    /// \brief Adds one reference.
    void retain();
    /// \brief Drops one reference; the object is deleted when none is left.
    void release();
    /// \brief Puts the creator's reference into the current autorelease pool.
    Ref* autorelease();
    /// \brief Number of references held now.
    unsigned int getReferenceCount() const { return refs_; }

    /// \brief The control block that weak handles share; created on first use.
    WeakControl* weakControl();

protected:
    Ref();

private:
    unsigned int refs_ = 1;
    WeakControl* weak_ = nullptr;
};

/// \brief Shared state between a `Ref` and its weak handles: cleared when the object dies.
class WeakControl {
public:
    Ref* object = nullptr;
    unsigned int handles = 0;
};

/// \brief Number of engine objects alive in the process (leak checks in tests).
long liveRefCount();

}  // namespace engine
