#include "engine/host/HostObject.h"

#include "engine/core/Log.h"
#include "engine/core/RefPtr.h"

namespace engine {

HostObject* HostObject::create(const std::string& className) {
    return createAutoreleased<HostObject>([&](HostObject* o) { return o->init(className); });
}

bool HostObject::init(const std::string& className) {
    className_ = className;
    return true;
}

void HostObject::setMethod(const std::string& name, Method method) {
    if (!method) {
        removeMethod(name);
        return;
    }
    methods_[name] = std::move(method);
}

void HostObject::removeMethod(const std::string& name) {
    methods_.erase(name);
}

bool HostObject::hasMethod(const std::string& name) const {
    return methods_.count(name) != 0;
}

bool HostObject::call(const std::string& name, const std::vector<HostValue>& args, HostValue& out) {
    auto it = methods_.find(name);
    if (it == methods_.end()) {
        ENGINE_LOG_ERROR("host object %s has no method %s", className_.c_str(), name.c_str());
        return false;
    }
    // Copies keep the call safe if the method removes itself or drops the last reference to us.
    RefPtr<HostObject> keep(this);
    Method method = it->second;
    out = method(args);
    return true;
}

}  // namespace engine
