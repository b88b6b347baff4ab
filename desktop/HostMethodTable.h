#pragma once
// Puts a desktop host class's table of methods on the host bridge and takes it off again.

#include <memory>
#include <vector>

#include "engine/host/HostBridge.h"
#include "engine/host/HostClass.h"

namespace host_table {

/// \brief Registers `className` with one static method per table row, each calling `host`'s handler.
template <typename Host, typename Method>
std::shared_ptr<engine::HostClass> install(Host* host, const char* className, const std::vector<Method>& methods) {
    auto cls = std::make_shared<engine::HostClass>(className);
    for (const Method& m : methods) {
        auto handler = m.handler;
        cls->addStaticMethod(m.name, m.signature,
                             [host, handler](const std::vector<engine::HostValue>& args) { return (host->*handler)(args); });
    }
    engine::HostBridge::getInstance()->registerClass(cls);
    return cls;
}

/// \brief Takes `cls` off the bridge (when it is still the one registered there) and empties it, so
/// whoever still holds it cannot reach a host that is gone.
inline void uninstall(std::shared_ptr<engine::HostClass>& cls, const char* className) {
    if (!cls) return;
    engine::HostBridge* bridge = engine::HostBridge::getInstance();
    if (bridge->findClass(className) == cls) bridge->unregisterClass(className);
    for (const auto& [method, signature] : cls->methodKeys()) cls->removeStaticMethod(method, signature);
    cls.reset();
}

}  // namespace host_table
