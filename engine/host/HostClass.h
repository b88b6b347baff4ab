#pragma once
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/HostValue.h"

namespace engine {

/// \brief A host class: a name and static methods keyed by (method name, signature).
class HostClass {
public:
    using Method = std::function<HostValue(const std::vector<HostValue>& args)>;

    /// \brief An empty class named like the host's (e.g. "ParseManager").
    explicit HostClass(std::string name) : name_(std::move(name)) {}

    const std::string& getName() const { return name_; }
    /// \brief Adds or replaces a static method; false (and a log line) for a malformed signature or an
    /// empty method.
    bool addStaticMethod(const std::string& method, const std::string& signature, Method fn);
    bool removeStaticMethod(const std::string& method, const std::string& signature);
    /// \brief The method under exactly this name and signature, or null.
    const Method* findStaticMethod(const std::string& method, const std::string& signature) const;
    /// \brief Every (name, signature) present.
    std::vector<std::pair<std::string, std::string>> methodKeys() const;

private:
    std::string name_;
    std::map<std::pair<std::string, std::string>, Method> methods_;
};

}  // namespace engine
