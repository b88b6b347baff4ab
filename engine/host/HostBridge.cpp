#include "engine/host/HostBridge.h"

#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/host/HostObject.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {

const char* safe(const char* s) {
    return s ? s : "";
}

// Lossless widening of an answer towards the declared return type.
HostValue widen(const HostSignature::Type& ret, HostValue v) {
    using K = HostValue::Kind;
    if (ret.is('J') && v.is(K::Int)) return HostValue(static_cast<int64_t>(v.asInt()));
    if (ret.is('D') && v.is(K::Float)) return HostValue(static_cast<double>(v.asFloat()));
    if (ret.is('D') && v.is(K::Int)) return HostValue(static_cast<double>(v.asInt()));
    return v;
}

HostValue fallbackFor(const HostSignature::Type& ret) {
    return ret.isReference() ? HostValue::null() : HostValue();
}

}  // namespace

bool HostBridge::expectMatches(Expect expect, const HostSignature::Type& ret) {
    switch (expect) {
        case Expect::Any:
            return true;
        case Expect::Void:
            return ret.is('V');
        case Expect::Bool:
            return ret.is('Z');
        case Expect::Int:
            return ret.is('I') || ret.is('B') || ret.is('S') || ret.is('C');
        case Expect::Long:
            return ret.is('J');
        case Expect::Float:
            return ret.is('F');
        case Expect::Double:
            return ret.is('D');
        case Expect::String:
            return ret.isString();
        case Expect::Reference:
            return ret.isReference();
    }
    return false;
}

const char* HostBridge::expectName(Expect expect) {
    switch (expect) {
        case Expect::Any:
            return "any";
        case Expect::Void:
            return "void";
        case Expect::Bool:
            return "boolean";
        case Expect::Int:
            return "int";
        case Expect::Long:
            return "long";
        case Expect::Float:
            return "float";
        case Expect::Double:
            return "double";
        case Expect::String:
            return "string";
        case Expect::Reference:
            return "object";
    }
    return "?";
}

HostBridge* HostBridge::getInstance() {
    // Never destroyed: objects dying during static destruction may still call through it.
    static HostBridge* bridge = new HostBridge();
    return bridge;
}

void HostBridge::registerClass(std::shared_ptr<HostClass> cls) {
    if (!cls || cls->getName().empty()) {
        ENGINE_LOG_ERROR("host bridge: a class without a name was not registered");
        return;
    }
    std::string name = cls->getName();
    classes_[name] = std::move(cls);
}

bool HostBridge::unregisterClass(const std::string& name) {
    return classes_.erase(name) != 0;
}

std::shared_ptr<HostClass> HostBridge::findClass(const std::string& name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

bool HostBridge::getStaticMethodInfo(HostMethodInfo& out, const char* className, const char* methodName,
                                     const char* signature) {
    out = {};
    HostMethodInfo info;
    info.className = safe(className);
    info.methodName = safe(methodName);
    info.signature = safe(signature);
    std::string error;
    if (!HostSignature::parse(info.signature, info.parsed, error)) {
        ENGINE_LOG_ERROR("host method not found: %s (bad signature: %s)", info.describe().c_str(),
                         error.c_str());
        return false;
    }
    std::shared_ptr<HostClass> cls = findClass(info.className);
    if (!cls || !cls->findStaticMethod(info.methodName, info.signature)) {
        ENGINE_LOG_ERROR("host method not found: %s", info.describe().c_str());
        return false;
    }
    info.hostClass = cls;
    out = std::move(info);
    return true;
}

HostCallResult HostBridge::invoke(const HostMethodInfo& info, Expect expect, std::vector<HostValue> args) {
    HostCallResult result;
    auto fail = [&](std::string why) {
        ENGINE_LOG_ERROR("host call %s: %s", info.describe().c_str(), why.c_str());
        result.error = std::move(why);
        return result;
    };
    result.value = fallbackFor(info.parsed.returnType());
    std::shared_ptr<HostClass> cls = info.hostClass.lock();
    if (!cls) return fail("method was never looked up, or its class is gone");
    if (findClass(info.className) != cls) return fail("class is no longer registered");
    const HostClass::Method* method = cls->findStaticMethod(info.methodName, info.signature);
    if (!method) return fail("method is no longer there");

    const HostSignature& sig = info.parsed;
    if (!expectMatches(expect, sig.returnType())) {
        return fail(stringFormat("called as a %s method, returns %s", expectName(expect),
                                 sig.returnType().text().c_str()));
    }
    if (args.size() != sig.params().size()) {
        return fail(stringFormat("%zu argument(s) given, %zu expected", args.size(), sig.params().size()));
    }
    for (size_t i = 0; i < args.size(); ++i) {
        std::string why;
        if (!HostSignature::accepts(sig.params()[i], args[i], why)) {
            return fail(stringFormat("argument %zu: %s", i + 1, why.c_str()));
        }
    }

    // A copy: the method may unregister itself (or its class) while it runs.
    HostClass::Method fn = *method;
    HostValue answer = fn(args);
    result.called = true;
    const HostSignature::Type& ret = sig.returnType();
    if (ret.is('V')) {
        result.value = HostValue();
        result.ok = true;
        return result;
    }
    answer = widen(ret, std::move(answer));
    std::string why;
    if (!HostSignature::accepts(ret, answer, why)) return fail("answer: " + why);
    result.value = std::move(answer);
    result.ok = true;
    return result;
}

std::vector<std::string> HostBridge::stringsFromList(const HostValue& list) {
    std::vector<std::string> out;
    HostObject* object = list.asObject();
    if (!object) {
        ENGINE_LOG_ERROR("host list expected, got %s", list.describe().c_str());
        return out;
    }
    RefPtr<HostObject> keep(object);
    if (!object->hasMethod("toArray")) {
        ENGINE_LOG_ERROR("host object %s is not a list (no toArray)", object->getClassName().c_str());
        return out;
    }
    HostValue array;
    object->call("toArray", {}, array);
    if (!array.is(HostValue::Kind::Array)) {
        ENGINE_LOG_ERROR("host list %s: toArray gave %s", object->getClassName().c_str(),
                         array.describe().c_str());
        return out;
    }
    size_t skipped = 0;
    for (const HostValue& item : array.asArray()) {
        if (item.is(HostValue::Kind::String)) {
            out.push_back(item.asString());
        } else {
            ++skipped;
        }
    }
    if (skipped)
        ENGINE_LOG_ERROR("host list %s: %zu entries that are not strings skipped",
                         object->getClassName().c_str(), skipped);
    return out;
}

void HostBridge::registerNative(const std::string& name,
                                std::function<void(const std::vector<HostValue>&)> fn) {
    if (name.empty() || !fn) {
        ENGINE_LOG_ERROR("host bridge: native '%s' without a name or function refused", name.c_str());
        return;
    }
    natives_[name] = std::move(fn);
}

std::vector<std::string> HostBridge::nativeNames() const {
    std::vector<std::string> names;
    for (const auto& [name, fn] : natives_) names.push_back(name);
    return names;
}

bool HostBridge::unregisterNative(const std::string& name) {
    return natives_.erase(name) != 0;
}

bool HostBridge::invokeNative(const std::string& name, const std::vector<HostValue>& args) {
    auto it = natives_.find(name);
    if (it == natives_.end()) {
        ENGINE_LOG_ERROR("host bridge: no native registered as %s", name.c_str());
        return false;
    }
    auto fn = it->second;  // may unregister itself while running
    fn(args);
    return true;
}

void HostBridge::postNative(const std::string& name, std::vector<HostValue> args) {
    Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [name, args = std::move(args)] { HostBridge::getInstance()->invokeNative(name, args); });
}

void HostBridge::reset() {
    classes_.clear();
    natives_.clear();
}

}  // namespace engine
