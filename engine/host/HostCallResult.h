#pragma once
#include <string>

#include "engine/host/HostValue.h"

namespace engine {

/// \brief What a bridge call did, for callers that must tell a real answer from the fallback.
struct HostCallResult {
    /// \brief The host method ran and gave a value of the signature's return type.
    bool ok = false;
    /// \brief The host method was actually invoked (it may still have answered with the wrong kind).
    bool called = false;
    /// \brief The answer; Void for a void method or when the call failed.
    HostValue value;
    /// \brief Why it failed.
    std::string error;
};

}  // namespace engine
