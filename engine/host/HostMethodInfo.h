#pragma once
#include <memory>
#include <string>

#include "engine/host/HostSignature.h"

namespace engine {

class HostClass;

/// \brief A looked-up static method, filled by `HostBridge::getStaticMethodInfo`.
///
/// It names the method rather than pinning it: a call re-checks that the class is still registered
/// and still has the method, so a stale info makes no call.
struct HostMethodInfo {
    std::string className;
    std::string methodName;
    std::string signature;
    HostSignature parsed;
    std::weak_ptr<HostClass> hostClass;

    /// \brief True once a lookup succeeded.
    bool isValid() const { return !hostClass.expired(); }
    /// \brief "Class.method (sig)" for log lines.
    std::string describe() const { return className + "." + methodName + " " + signature; }
};

}  // namespace engine
