/*
 * Pins down how long a Ref object lives under autorelease, RefPtr, WeakPtr and CallbackPair. Probe
 * counts its living instances in a static, so a test can see a destruction without touching the
 * dead object.
 */
#include <gtest/gtest.h>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Callback.h"
#include "engine/core/RefPtr.h"

namespace {

using engine::AutoreleasePool;
using engine::Ref;
using engine::RefPtr;
using engine::WeakPtr;

struct Probe : Ref {
    static int alive;
    int hits = 0;
    bool lastFlag = false;
    Probe() { ++alive; }
    ~Probe() override { --alive; }
    void hit() { ++hits; }
    void flag(bool b) { lastFlag = b; }
};
int Probe::alive = 0;

TEST(RefTest, AutoreleasedObjectDiesAtDrainUnlessRetained) {
    auto* kept = new Probe;
    auto* dropped = new Probe;
    kept->autorelease();
    dropped->autorelease();
    // kept now has two references, the one from `new` that the pool will release and this one. The
    // drain takes one from each object, leaving kept at 1 and dropped at 0.
    kept->retain();
    EXPECT_EQ(Probe::alive, 2);
    AutoreleasePool::current().drain();
    EXPECT_EQ(Probe::alive, 1);
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefTest, RefPtrHoldsAndReleases) {
    RefPtr<Probe> a(new Probe);
    a->release();  // the RefPtr now holds the only reference
    {
        RefPtr<Probe> b = a;
        EXPECT_EQ(a->getReferenceCount(), 2u);
        // Moving hands over b's reference, so the count stays at 2; c gives it up at the end of
        // the block.
        RefPtr<Probe> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(a->getReferenceCount(), 2u);
    }
    EXPECT_EQ(a->getReferenceCount(), 1u);
    a = nullptr;
    EXPECT_EQ(Probe::alive, 0);
}

TEST(RefTest, WeakPtrReadsNullOnceTheObjectDies) {
    auto* p = new Probe;
    WeakPtr<Probe> w1(p);
    WeakPtr<Probe> w2 = w1;
    EXPECT_EQ(w1.get(), p);
    // Weak pointers add no reference, so this single release destroys the object and both handles
    // turn null.
    p->release();
    EXPECT_EQ(w1.get(), nullptr);
    EXPECT_EQ(w2.get(), nullptr);
    // A handle made after others were dropped still works on a live object.
    auto* q = new Probe;
    {
        WeakPtr<Probe> temp(q);
    }
    WeakPtr<Probe> w3(q);
    EXPECT_EQ(w3.get(), q);
    q->release();
    EXPECT_FALSE(w3);
}

TEST(RefTest, CallbackPairRunsOnlyWhenBothAreSetAndTheTargetLives) {
    auto* p = new Probe;
    engine::CallbackPair<engine::SEL_CallFunc> pair(p, callfunc_selector(Probe::hit));
    engine::CallbackPair<engine::SEL_CallFuncB> flag(p, callfuncB_selector(Probe::flag));
    engine::CallbackPair<engine::SEL_CallFunc> noSelector(p, nullptr);
    engine::CallbackPair<engine::SEL_CallFunc> noTarget(nullptr, callfunc_selector(Probe::hit));
    EXPECT_TRUE(pair.run());
    EXPECT_TRUE(flag.run(true));
    EXPECT_FALSE(noSelector.run());
    EXPECT_FALSE(noTarget.run());
    EXPECT_EQ(p->hits, 1);
    EXPECT_TRUE(p->lastFlag);
    // The pairs keep no reference either: this release destroys p, and a pair whose target is gone
    // counts as unset.
    p->release();
    EXPECT_FALSE(pair.isSet());
    EXPECT_FALSE(pair.run());  // a late answer reaches nobody
}

}  // namespace
