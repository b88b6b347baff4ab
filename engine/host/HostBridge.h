#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/HostCallResult.h"
#include "engine/host/HostClass.h"
#include "engine/host/HostMethodInfo.h"
#include "engine/host/HostValue.h"

namespace engine {

/// \brief The game's door to the platform host: static host methods called by class, name and
/// signature, and native callbacks the host calls back into.
///
/// Calls are checked against the signature before anything runs: a wrong argument count or kind is
/// logged and makes no call, and the typed call returns its default (0, false, "", void). Arguments
/// convert as: std::string/const char* → string, int → I, bool → Z, float → F, double → D,
/// int64_t → J, host objects and arrays as themselves. There is no widening of arguments: pass
/// `int64_t{5}` for a J parameter. Results widen losslessly (an int answer to a J method reads as long).
/// Main thread only, except `postNative`.
class HostBridge {
public:
    /// \brief The process-wide bridge.
    static HostBridge* getInstance();

    /// \brief Makes `cls` reachable under its name (replacing a class of the same name).
    void registerClass(std::shared_ptr<HostClass> cls);
    /// \brief Removes class `name`; false when it was not there.
    bool unregisterClass(const std::string& name);
    std::shared_ptr<HostClass> findClass(const std::string& name) const;

    /// \brief Looks up a static method; false and a log line ("host method not found: Cls.m (sig)") when
    /// the class or the exact (name, signature) is missing or the signature is malformed.
    bool getStaticMethodInfo(HostMethodInfo& out, const char* className, const char* methodName,
                             const char* signature);

    template <typename... A>
    void callStaticVoidMethod(const HostMethodInfo& info, A&&... args) {
        invoke(info, Expect::Void, pack(std::forward<A>(args)...));
    }
    template <typename... A>
    int32_t callStaticIntMethod(const HostMethodInfo& info, A&&... args) {
        return invoke(info, Expect::Int, pack(std::forward<A>(args)...)).value.asInt();
    }
    template <typename... A>
    int64_t callStaticLongMethod(const HostMethodInfo& info, A&&... args) {
        return invoke(info, Expect::Long, pack(std::forward<A>(args)...)).value.asLong();
    }
    template <typename... A>
    bool callStaticBooleanMethod(const HostMethodInfo& info, A&&... args) {
        return invoke(info, Expect::Bool, pack(std::forward<A>(args)...)).value.asBool();
    }
    template <typename... A>
    float callStaticFloatMethod(const HostMethodInfo& info, A&&... args) {
        return invoke(info, Expect::Float, pack(std::forward<A>(args)...)).value.asFloat();
    }
    template <typename... A>
    double callStaticDoubleMethod(const HostMethodInfo& info, A&&... args) {
        return invoke(info, Expect::Double, pack(std::forward<A>(args)...)).value.asDouble();
    }
    /// \brief A string method; a null answer reads as "".
    template <typename... A>
    std::string callStaticStringMethod(const HostMethodInfo& info, A&&... args) {
        return invoke(info, Expect::String, pack(std::forward<A>(args)...)).value.asString();
    }
    /// \brief A method returning any reference (object, array, string or null).
    template <typename... A>
    HostValue callStaticObjectMethod(const HostMethodInfo& info, A&&... args) {
        return invoke(info, Expect::Reference, pack(std::forward<A>(args)...)).value;
    }
    /// \brief Any method, with the full outcome so the caller can tell a real answer from a fallback.
    template <typename... A>
    HostCallResult callStaticMethod(const HostMethodInfo& info, A&&... args) {
        return invoke(info, Expect::Any, pack(std::forward<A>(args)...));
    }
    /// \brief Any method with ready-made arguments.
    HostCallResult callStaticMethodWithValues(const HostMethodInfo& info, std::vector<HostValue> args) {
        return invoke(info, Expect::Any, std::move(args));
    }

    /// \brief The strings of a host list, read through its "toArray". Not a list, no "toArray" or no
    /// array back: empty, with a log line. Entries that are not strings are skipped (logged once).
    static std::vector<std::string> stringsFromList(const HostValue& list);

    /// \brief A game function the host calls by name, e.g. "ParseManager.gameDataCallBack".
    void registerNative(const std::string& name, std::function<void(const std::vector<HostValue>&)> fn);
    bool unregisterNative(const std::string& name);
    bool hasNative(const std::string& name) const { return natives_.count(name) != 0; }
    /// \brief Every native registered, by name.
    std::vector<std::string> nativeNames() const;
    /// \brief Runs native `name` now (main thread); false and a log line when nothing is registered.
    bool invokeNative(const std::string& name, const std::vector<HostValue>& args);
    /// \brief Runs native `name` at the start of the next frame; callable from any thread. Values
    /// posted from another thread should be plain values (no host objects).
    void postNative(const std::string& name, std::vector<HostValue> args);

    /// \brief For tests: forgets every class and native.
    void reset();

private:
    enum class Expect { Any, Void, Bool, Int, Long, Float, Double, String, Reference };
    HostBridge() = default;

    template <typename... A>
    static std::vector<HostValue> pack(A&&... args) {
        std::vector<HostValue> values;
        values.reserve(sizeof...(A));
        (values.emplace_back(std::forward<A>(args)), ...);
        return values;
    }
    HostCallResult invoke(const HostMethodInfo& info, Expect expect, std::vector<HostValue> args);
    static bool expectMatches(Expect expect, const HostSignature::Type& ret);
    static const char* expectName(Expect expect);

    std::map<std::string, std::shared_ptr<HostClass>> classes_;
    std::map<std::string, std::function<void(const std::vector<HostValue>&)>> natives_;
};

}  // namespace engine
