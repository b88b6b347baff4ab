#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/HostValue.h"

namespace engine {
class HostClass;
}

namespace engine::testing {

/// \brief A scriptable host class on the bridge: tests decide each method's answer and read back every
/// call the game made, in order.
///
/// Registered under its class name on construction and unregistered on destruction (unless another
/// class took the name meanwhile).
class TestHost {
public:
    using Answer = std::function<HostValue(const std::vector<HostValue>& args)>;

    /// \brief One call as the host saw it: method, signature and the converted arguments.
    struct Call {
        std::string method;
        std::string signature;
        std::vector<HostValue> args;
    };

    explicit TestHost(std::string className);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const std::string& className() const { return className_; }

    /// \brief Adds the method answering the default of its return type (void, 0, false, "", null).
    void addMethod(const std::string& method, const std::string& signature);
    /// \brief The method answers `value` (adding it if needed).
    void setAnswer(const std::string& method, const std::string& signature, HostValue value);
    /// \brief The method answers whatever `answer` gives for the call's arguments.
    void setAnswer(const std::string& method, const std::string& signature, Answer answer);
    /// \brief The method disappears until `restoreMethod`: lookups fail and nothing is recorded.
    void failMethod(const std::string& method, const std::string& signature);
    /// \brief Brings back a failed method with its answer.
    void restoreMethod(const std::string& method, const std::string& signature);
    /// \brief Forgets the method and its answer.
    void removeMethod(const std::string& method, const std::string& signature);

    /// \brief Every call so far, in order.
    const std::vector<Call>& calls() const { return calls_; }
    /// \brief The calls of one method (any signature), in order.
    std::vector<Call> calls(const std::string& method) const;
    size_t callCount(const std::string& method) const { return calls(method).size(); }
    void clearCalls() { calls_.clear(); }

    /// \brief Registers the class again (after a bridge reset, say).
    void registerOnBridge();
    std::shared_ptr<HostClass> hostClass() const { return class_; }

private:
    using Key = std::pair<std::string, std::string>;
    void install(const Key& key);

    std::string className_;
    std::shared_ptr<HostClass> class_;
    std::map<Key, Answer> answers_;
    std::map<Key, Answer> failed_;
    std::vector<Call> calls_;
};

}  // namespace engine::testing
