/*
 * Exercises the shared NotificationCenter: an observer is a target, a callback and a name, and a
 * post runs the matching callbacks before it returns. The center is one process-wide instance, so
 * the fixture clears it before and after each test. Listener callbacks append to the fixture's
 * log_, which lets tests compare who was called and in what order. Several tests change the
 * observers from inside a running post, where a removal takes effect at once and an addition waits
 * for the next post.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Callback.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

using engine::NotificationCenter;
using engine::Ref;
using engine::RefPtr;

namespace {

// An observer that writes down what it heard.
class Listener : public Ref {
public:
    Listener(std::vector<std::string>* log, std::string name) : log_(log), name_(std::move(name)) {}
    // The suffix marks a non-null object, so one log entry shows both who was called and whether a
    // payload arrived.
    void heard(Ref* object) { log_->push_back(name_ + (object ? "+object" : "")); }
    std::function<void(Ref*)> callback() {
        // Captures a raw this, so the function may run only while the listener lives; the center
        // has to drop it when its target dies.
        return [this](Ref* object) { heard(object); };
    }

private:
    std::vector<std::string>* log_;
    std::string name_;
};

class Payload : public Ref {};

class NotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { center()->clear(); }
    // Callbacks here capture test locals by reference, and the center outlives those locals, so
    // nothing may stay registered after a test.
    void TearDown() override { center()->clear(); }
    static NotificationCenter* center() { return NotificationCenter::getInstance(); }
    // Plain `new`: these tests hold their own references, without a frame loop to drain a pool.
    RefPtr<Listener> listener(const std::string& name) {
        RefPtr<Listener> l(new Listener(&log_, name));
        // Gives up the reference that came with `new`; the RefPtr took its own, so the object dies
        // with the last RefPtr.
        l->release();
        return l;
    }
    std::vector<std::string> log_;
};

TEST_F(NotificationCenterTest, DeliversToObserversOfThatNameInOrder) {
    auto a = listener("a"), b = listener("b"), c = listener("c");
    center()->addObserver(a.get(), a->callback(), "coins");
    center()->addObserver(b.get(), b->callback(), "coins");
    center()->addObserver(c.get(), c->callback(), "lives");
    center()->postNotification("coins");
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "b"}));
    // A name without observers is no error: nothing runs and the log stays at two entries.
    center()->postNotification("nobody listens");
    EXPECT_EQ(log_.size(), 2u);
}

TEST_F(NotificationCenterTest, PassesTheObject) {
    auto a = listener("a");
    RefPtr<Payload> payload(new Payload);
    payload->release();
    Ref* received = nullptr;
    center()->addObserver(
        a.get(), [&](Ref* o) { received = o; }, "got");
    center()->postNotification("got", payload.get());
    EXPECT_EQ(received, payload.get());
}

TEST_F(NotificationCenterTest, SelectorForm) {
    auto a = listener("a");
    // In this form the center gets a member function and calls it on the target itself, without a
    // lambda that holds the listener.
    center()->addObserver(a.get(), callfuncO_selector(Listener::heard), "tick");
    RefPtr<Payload> payload(new Payload);
    payload->release();
    center()->postNotification("tick", payload.get());
    // A post without an object hands the callback null, hence the second entry is plain "a".
    center()->postNotification("tick");
    EXPECT_EQ(log_, (std::vector<std::string>{"a+object", "a"}));
}

TEST_F(NotificationCenterTest, AddingAgainKeepsOneEntry) {
    auto a = listener("a");
    int first = 0, second = 0;
    center()->addObserver(
        a.get(), [&](Ref*) { ++first; }, "n");
    center()->addObserver(
        a.get(), [&](Ref*) { ++second; }, "n");
    // Target and name together identify an entry. The second add with the same pair is dropped and
    // does not replace the first callback, so first is 1 and second stays 0.
    center()->postNotification("n");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(center()->getObserverCount("n"), 1u);
    center()->removeObserver(a.get(), "n");
    center()->addObserver(
        a.get(), [&](Ref*) { ++second; }, "n");
    center()->postNotification("n");
    EXPECT_EQ(second, 1) << "after removal a new callback is taken";
}

TEST_F(NotificationCenterTest, RemoveObserverAndRemoveAll) {
    auto a = listener("a"), b = listener("b");
    center()->addObserver(a.get(), a->callback(), "x");
    center()->addObserver(a.get(), a->callback(), "y");
    center()->addObserver(b.get(), b->callback(), "x");
    // Removal needs both target and name to match: a keeps its "y" entry and b keeps its "x"
    // entry.
    center()->removeObserver(a.get(), "x");
    EXPECT_FALSE(center()->hasObserver(a.get(), "x"));
    EXPECT_TRUE(center()->hasObserver(a.get(), "y"));
    center()->postNotification("x");
    EXPECT_EQ(log_, (std::vector<std::string>{"b"}));
    // Returns how many entries went. After the removal above a has just "y" left, so the answer is
    // 1.
    EXPECT_EQ(center()->removeAllObservers(a.get()), 1u);
    center()->postNotification("y");
    EXPECT_EQ(log_.size(), 1u);
    center()->removeObserver(a.get(), "never added");  // harmless
    EXPECT_EQ(center()->getObserverCount(), 1u);
}

TEST_F(NotificationCenterTest, DestroyedTargetIsNeverCalled) {
    int calls = 0;
    {
        auto a = listener("a");
        // This lambda uses nothing of the listener, so a call made after its death would show up
        // in the count instead of crashing.
        center()->addObserver(
            a.get(), [&](Ref*) { ++calls; }, "n");
        center()->addObserver(a.get(), callfuncO_selector(Listener::heard), "m");
    }  // gone without removing itself
    center()->postNotification("n");
    center()->postNotification("m");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(log_.empty());
    EXPECT_EQ(center()->getObserverCount(), 0u);
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringAPostIsNotCalledAfterwards) {
    auto a = listener("a"), b = listener("b"), c = listener("c");
    center()->addObserver(
        a.get(),
        [&](Ref*) {
            log_.push_back("a");
            center()->removeObserver(b.get(), "n");  // later in the same post
            center()->removeObserver(a.get(), "n");  // itself
        },
        "n");
    center()->addObserver(b.get(), b->callback(), "n");
    center()->addObserver(c.get(), c->callback(), "n");
    // The first post runs a, skips b, which a has just removed, and still reaches c although a's
    // own entry is gone too. The second post finds c alone, which adds one more "c".
    center()->postNotification("n");
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "c"}));
    center()->postNotification("n");
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "c", "c"}));
}

TEST_F(NotificationCenterTest, TargetDestroyedDuringAPostIsSkipped) {
    auto a = listener("a");
    RefPtr<Listener> b = listener("b");
    Listener* raw = b.get();
    center()->addObserver(
        a.get(),
        [&](Ref*) {
            log_.push_back("a");
            b.reset();  // the last reference to b goes
        },
        "n");
    // This callback holds b's raw pointer. Once a's callback has dropped the last reference,
    // running it would touch freed memory, so the post must notice the death midway.
    center()->addObserver(raw, raw->callback(), "n");
    center()->postNotification("n");
    EXPECT_EQ(log_, (std::vector<std::string>{"a"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringAPostWaitsForTheNext) {
    auto a = listener("a"), b = listener("b");
    center()->addObserver(
        a.get(),
        [&](Ref*) {
            log_.push_back("a");
            center()->addObserver(b.get(), b->callback(), "n");
        },
        "n");
    center()->postNotification("n");
    EXPECT_EQ(log_, (std::vector<std::string>{"a"}));
    // Now b is heard once. During this post a adds b again, but that pair is already registered,
    // so no second entry appears.
    center()->postNotification("n");
    EXPECT_EQ(log_, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationCenterTest, PostFromInsideAPost) {
    auto a = listener("a"), b = listener("b");
    center()->addObserver(
        a.get(),
        [&](Ref*) {
            log_.push_back("outer");
            center()->postNotification("inner");
        },
        "outer");
    center()->addObserver(
        b.get(), [&](Ref*) { log_.push_back("inner"); }, "inner");
    // The inner post runs to its end inside the outer callback, so "inner" is logged before this
    // call returns.
    center()->postNotification("outer");
    EXPECT_EQ(log_, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(NotificationCenterTest, ObserverWithoutTarget) {
    int calls = 0;
    center()->addObserver(
        nullptr, [&](Ref*) { ++calls; }, "n");
    center()->addObserver(
        nullptr, [&](Ref*) { ++calls; }, "n");
    center()->postNotification("n");
    EXPECT_EQ(calls, 2) << "untargeted observers do not replace each other";
    // A null target with a name removes both untargeted entries of that name at once.
    center()->removeObserver(nullptr, "n");
    center()->postNotification("n");
    EXPECT_EQ(calls, 2);
}

TEST_F(NotificationCenterTest, EmptyCallbackIsIgnored) {
    auto a = listener("a");
    // An empty std::function and a null selector are both turned away on adding, so the post below
    // has nothing to invoke. Calling an empty std::function would throw.
    center()->addObserver(a.get(), std::function<void(Ref*)>(), "n");
    center()->addObserver(a.get(), engine::SEL_CallFuncO(nullptr), "n");
    EXPECT_EQ(center()->getObserverCount(), 0u);
    center()->postNotification("n");
}

}  // namespace
