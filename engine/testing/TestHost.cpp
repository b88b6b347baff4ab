/*
 * Puts a host class on the bridge whose methods record their calls and then reply from a table of
 * answers. Active answers sit in one map and those of failed methods in another, keyed by method
 * name and signature together, so overloads are separate. Setting, failing, restoring and removing
 * a method move its answer between the maps while adding or removing the entry on the class. The
 * entries point back to this object, so they are taken off the class when it is destroyed.
 */
#include "engine/testing/TestHost.h"

#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostClass.h"
#include "engine/host/HostSignature.h"

namespace engine::testing {

namespace {

// Picks a neutral value from the signature's return type. A signature that does not parse gives an
// empty value instead of an error.
HostValue defaultAnswer(const std::string& signature) {
    HostSignature sig;
    std::string error;
    if (!HostSignature::parse(signature, sig, error)) return {};
    const HostSignature::Type& ret = sig.returnType();
    // Strings are tested before references so that they answer empty text rather than null.
    if (ret.isString()) return HostValue(std::string());
    if (ret.isReference()) return HostValue::null();
    switch (ret.code) {
        case 'Z':
            return HostValue(false);
        case 'J':
            return HostValue(int64_t{0});
        case 'F':
            return HostValue(0.f);
        case 'D':
            return HostValue(0.0);
        case 'V':
            return {};
        default:
            return HostValue(0);
    }
}

}  // namespace

TestHost::TestHost(std::string className)
    : className_(std::move(className)), class_(std::make_shared<HostClass>(className_)) {
    registerOnBridge();
}

// The class is shared and may outlive this object, so both the bridge entry and the methods are
// dealt with here. The identity check leaves alone another class registered under the same name.
TestHost::~TestHost() {
    HostBridge* bridge = HostBridge::getInstance();
    if (bridge->findClass(className_) == class_) bridge->unregisterClass(className_);
    // Whoever still holds the class must not reach a dead recorder.
    for (const auto& [method, signature] : class_->methodKeys())
        class_->removeStaticMethod(method, signature);
}

void TestHost::registerOnBridge() {
    HostBridge::getInstance()->registerClass(class_);
}

void TestHost::install(const Key& key) {
    // The class entry only records and forwards, so answers can change without re-registering.
    bool added =
        class_->addStaticMethod(key.first, key.second, [this, key](const std::vector<HostValue>& args) {
            // The call is recorded before the answer runs, so it is listed even when no answer
            // exists, and an answer function can already see it.
            calls_.push_back({key.first, key.second, args});
            auto it = answers_.find(key);
            if (it == answers_.end() || !it->second) return HostValue();
            // Works on a copy because an answer may call setAnswer or failMethod for its own key,
            // which would destroy the function while it runs.
            Answer answer = it->second;
            return answer(args);
        });
    if (!added)
        ENGINE_LOG_ERROR("test host %s: method %s %s not added", className_.c_str(), key.first.c_str(),
                         key.second.c_str());
}

// Goes through setAnswer, so it also resets an answer set earlier to the default.
void TestHost::addMethod(const std::string& method, const std::string& signature) {
    setAnswer(method, signature, defaultAnswer(signature));
}

void TestHost::setAnswer(const std::string& method, const std::string& signature, HostValue value) {
    // The explicit Answer selects the other overload; the lambda keeps its own copy of the value.
    setAnswer(method, signature, Answer([value](const std::vector<HostValue>&) { return value; }));
}

void TestHost::setAnswer(const std::string& method, const std::string& signature, Answer answer) {
    Key key{method, signature};
    // Dropping the parked answer stops a later restoreMethod from overwriting the new one.
    failed_.erase(key);
    answers_[key] = std::move(answer);
    install(key);
}

// The answer is parked rather than lost. Failing the same method twice is harmless to it: the
// second call finds no active answer and leaves the parked one as it is.
void TestHost::failMethod(const std::string& method, const std::string& signature) {
    Key key{method, signature};
    auto it = answers_.find(key);
    if (it != answers_.end()) {
        failed_[key] = std::move(it->second);
        answers_.erase(it);
    }
    class_->removeStaticMethod(method, signature);
}

void TestHost::restoreMethod(const std::string& method, const std::string& signature) {
    Key key{method, signature};
    auto it = failed_.find(key);
    // A method that was not failed is left untouched.
    if (it == failed_.end()) return;
    answers_[key] = std::move(it->second);
    failed_.erase(it);
    install(key);
}

// Clears both maps, so restoreMethod cannot bring the method back. Calls already recorded stay.
void TestHost::removeMethod(const std::string& method, const std::string& signature) {
    Key key{method, signature};
    answers_.erase(key);
    failed_.erase(key);
    class_->removeStaticMethod(method, signature);
}

// Returns copies, so the result does not change as more calls arrive.
std::vector<TestHost::Call> TestHost::calls(const std::string& method) const {
    std::vector<Call> out;
    for (const Call& c : calls_) {
        if (c.method == method) out.push_back(c);
    }
    return out;
}

}  // namespace engine::testing
