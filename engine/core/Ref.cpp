/*
 * Objects delete themselves when their count reaches zero, while an atomic counter tracks how many
 * exist.
 */
#include "engine/core/Ref.h"

#include <atomic>
#include <cassert>

#include "engine/core/AutoreleasePool.h"

namespace engine {

namespace {
std::atomic<long> g_live{0};
}

long liveRefCount() { return g_live.load(); }

Ref::Ref() { ++g_live; }

Ref::~Ref() {
    --g_live;
    // The control block outlives the object while weak handles remain; the last handle to drop
    // then deletes it.
    if (weak_) {
        weak_->object = nullptr;
        if (weak_->handles == 0) delete weak_;
    }
}

void Ref::retain() {
    assert(refs_ > 0);
    ++refs_;
}

void Ref::release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

WeakControl* Ref::weakControl() {
    if (!weak_) {
        weak_ = new WeakControl;
        weak_->object = this;
    }
    return weak_;
}

}  // namespace engine
