#include "engine/host/HostClass.h"

#include "engine/core/Log.h"
#include "engine/host/HostSignature.h"

namespace engine {

bool HostClass::addStaticMethod(const std::string& method, const std::string& signature, Method fn) {
    HostSignature parsed;
    std::string error;
    if (!HostSignature::parse(signature, parsed, error)) {
        ENGINE_LOG_ERROR("host class %s: method %s has a bad signature '%s': %s", name_.c_str(),
                         method.c_str(), signature.c_str(), error.c_str());
        return false;
    }
    if (method.empty() || !fn) {
        ENGINE_LOG_ERROR("host class %s: empty method '%s' refused", name_.c_str(), method.c_str());
        return false;
    }
    methods_[{method, signature}] = std::move(fn);
    return true;
}

bool HostClass::removeStaticMethod(const std::string& method, const std::string& signature) {
    return methods_.erase({method, signature}) != 0;
}

const HostClass::Method* HostClass::findStaticMethod(const std::string& method,
                                                     const std::string& signature) const {
    auto it = methods_.find({method, signature});
    return it == methods_.end() ? nullptr : &it->second;
}

std::vector<std::pair<std::string, std::string>> HostClass::methodKeys() const {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const auto& [key, fn] : methods_) keys.push_back(key);
    return keys;
}

}  // namespace engine
