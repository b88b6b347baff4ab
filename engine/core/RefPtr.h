#pragma once
#include <cstddef>
#include <new>
#include <utility>

#include "engine/core/Ref.h"

namespace engine {

/// \brief A strong reference to an engine object held from C++ code.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <typename U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(const RefPtr& o) {
        RefPtr(o).swap(*this);
        return *this;
    }
    RefPtr& operator=(RefPtr&& o) noexcept {
        RefPtr(std::move(o)).swap(*this);
        return *this;
    }
    RefPtr& operator=(T* p) {
        RefPtr(p).swap(*this);
        return *this;
    }

    /// \brief Drops the held reference.
    void reset() {
        if (p_) std::exchange(p_, nullptr)->release();
    }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    bool operator==(const T* p) const { return p_ == p; }

private:
    T* p_ = nullptr;
};

/// \brief A handle that does not keep its object alive and reads null once the object is gone.
template <typename T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(T* p) { assign(p); }
    WeakPtr(const WeakPtr& o) { assign(o.get()); }
    WeakPtr& operator=(const WeakPtr& o) {
        if (this != &o) {
            T* p = o.get();
            drop();
            assign(p);
        }
        return *this;
    }
    WeakPtr& operator=(T* p) {
        drop();
        assign(p);
        return *this;
    }
    ~WeakPtr() { drop(); }

    /// \brief The object, or null when it has been destroyed (or none was set).
    T* get() const { return c_ && c_->object ? static_cast<T*>(c_->object) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { drop(); }

private:
    void assign(T* p) {
        if (!p) return;
        c_ = static_cast<Ref*>(p)->weakControl();
        ++c_->handles;
    }
    void drop() {
        if (!c_) return;
        if (--c_->handles == 0 && c_->object == nullptr) delete c_;
        c_ = nullptr;
    }
    WeakControl* c_ = nullptr;
};

/// \brief Allocates without throwing, runs `init`, and returns an autoreleased object or null.
template <typename T, typename Init>
T* createAutoreleased(Init&& init) {
    T* object = new (std::nothrow) T();
    if (object && std::forward<Init>(init)(object)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

}  // namespace engine
