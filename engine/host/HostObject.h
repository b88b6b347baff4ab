#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/host/HostValue.h"

namespace engine {

/// \brief An object living on the host side: a class name and methods called by name.
///
/// Main thread only, like the rest of the bridge.
class HostObject : public Ref {
public:
    using Method = std::function<HostValue(const std::vector<HostValue>& args)>;

    /// \brief An object of class `className` without methods (autoreleased).
    static HostObject* create(const std::string& className);

    const std::string& getClassName() const { return className_; }
    /// \brief Adds or replaces method `name`.
    void setMethod(const std::string& name, Method method);
    void removeMethod(const std::string& name);
    bool hasMethod(const std::string& name) const;
    /// \brief Calls method `name`; false (and a log line) when it does not exist, `out` untouched.
    bool call(const std::string& name, const std::vector<HostValue>& args, HostValue& out);

protected:
    template <typename T, typename Init>
    friend T* createAutoreleased(Init&& init);
    HostObject() = default;
    bool init(const std::string& className);

private:
    std::string className_;
    std::map<std::string, Method> methods_;
};

}  // namespace engine
