/*
 * Keeps a player's cloud record in memory for tests. The constructor registers answers on the
 * "ParseManager" test host, so game code that saves through that host fills a map here, and its
 * reads are answered from the same map. Tests seed and inspect the map directly, which leaves no
 * trace in the host's call log, while the listing methods rebuild from that log what the game did.
 * Map and log are separate: clearing one leaves the other as it was.
 */
#pragma once
// A cloud game object kept by the scriptable "ParseManager" host: the game object's get and save
// methods read and write a map, and every call stays recorded on the host.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/HostValue.h"
#include "engine/testing/TestApp.h"
#include "engine/testing/TestHost.h"

namespace duvovo_test {

// The registered answers capture this object's address, so it must stay where it was built and
// outlive every call made to them through the host.
class UserDataFakeGameObject {
public:
    static constexpr const char* kSaveInt = "(Ljava/lang/String;I)V";
    static constexpr const char* kSaveBool = "(Ljava/lang/String;Z)V";
    static constexpr const char* kSaveString = "(Ljava/lang/String;Ljava/lang/String;)V";
    static constexpr const char* kGetInt = "(Ljava/lang/String;I)I";
    static constexpr const char* kGetBool = "(Ljava/lang/String;Z)Z";
    static constexpr const char* kGetString = "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";
    static constexpr const char* kChannel = "(Ljava/lang/String;)V";

    explicit UserDataFakeGameObject(engine::testing::TestApp& app) : host_(app.host("ParseManager")) {
        using engine::HostValue;
        // One answer serves all three save methods because a HostValue knows its own kind. A
        // second save under the same key replaces the first.
        auto store = [this](const std::vector<HostValue>& args) {
            values_[args.at(0).asString()] = args.at(1);
            return HostValue();
        };
        host_.setAnswer("saveIntValueInUserGameObject", kSaveInt, store);
        host_.setAnswer("saveBoolValueInUserGameObject", kSaveBool, store);
        host_.setAnswer("saveStringValueInUserGameObject", kSaveString, store);
        // Like the backend's own objects: numbers and booleans read as each other, text only as text.
        host_.setAnswer("getIntValueInUserGameObject", kGetInt, [this](const std::vector<HostValue>& args) {
            auto it = values_.find(args.at(0).asString());
            // An absent key gives back the default the game passed in, so tests can check those
            // defaults.
            if (it == values_.end()) return args.at(1);
            if (it->second.is(HostValue::Kind::Bool)) return HostValue(it->second.asBool() ? 1 : 0);
            if (it->second.is(HostValue::Kind::Int)) return it->second;
            return args.at(1);
        });
        host_.setAnswer("getBoolValueInUserGameObject", kGetBool, [this](const std::vector<HostValue>& args) {
            auto it = values_.find(args.at(0).asString());
            if (it == values_.end()) return args.at(1);
            if (it->second.is(HostValue::Kind::Bool)) return it->second;
            // A stored 3 reads as true and a stored 0 as false.
            if (it->second.is(HostValue::Kind::Int)) return HostValue(it->second.asInt() != 0);
            return args.at(1);
        });
        host_.setAnswer("getStringValueInUserGameObject", kGetString,
                        [this](const std::vector<HostValue>& args) {
                            auto it = values_.find(args.at(0).asString());
                            if (it == values_.end() || !it->second.is(HostValue::Kind::String))
                                return args.at(1);
                            return it->second;
                        });
        host_.addMethod("saveGameObjectEventually", "()V");
        host_.addMethod("subscribeToChannel", kChannel);
    }

    void set(const std::string& key, engine::HostValue value) { values_[key] = std::move(value); }
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    // Throws std::out_of_range for a key that was never stored, so a missing write can't pass for
    // a default.
    const engine::HostValue& get(const std::string& key) const { return values_.at(key); }
    void clear() { values_.clear(); }
    std::map<std::string, engine::HostValue>& values() { return values_; }

    engine::testing::TestHost& host() { return host_; }

    /// \brief The calls of the three save methods, in order, as (key, value).
    std::vector<std::pair<std::string, engine::HostValue>> saves() const {
        std::vector<std::pair<std::string, engine::HostValue>> out;
        for (const auto& call : host_.calls()) {
            // rfind from position 0 can match only at the start, which makes this a prefix test.
            // The second condition keeps out saveGameObjectEventually, which has no arguments, so
            // at(0) would throw.
            if (call.method.rfind("save", 0) == 0 &&
                call.method.find("InUserGameObject") != std::string::npos) {
                out.emplace_back(call.args.at(0).asString(), call.args.at(1));
            }
        }
        return out;
    }
    /// \brief The keys read, in order.
    std::vector<std::string> readKeys() const {
        std::vector<std::string> out;
        for (const auto& call : host_.calls()) {
            if (call.method.rfind("get", 0) == 0 &&
                call.method.find("InUserGameObject") != std::string::npos) {
                out.push_back(call.args.at(0).asString());
            }
        }
        return out;
    }
    /// \brief The channels subscribed to, in order.
    std::vector<std::string> subscriptions() const {
        std::vector<std::string> out;
        for (const auto& call : host_.calls("subscribeToChannel")) out.push_back(call.args.at(0).asString());
        return out;
    }

private:
    // A reference to the app's own host, so the app must outlive this object.
    engine::testing::TestHost& host_;
    std::map<std::string, engine::HostValue> values_;
};

}  // namespace duvovo_test
