#pragma once
// What the JNI tests share: the Java host installed on the bridge, the stand-ins' record of calls and
// their scripting, and the record's value forms worked out on this side.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/host/HostBridge.h"
#include "engine/host/jni/JniHost.h"
#include "engine/testing/TestApp.h"

namespace jnitest {

using engine::HostValue;

/// The VM's -Xcheck:jni complaints so far (a wrong reference, a call under a pending exception...).
extern std::atomic<int> gJniWarnings;

inline const std::vector<std::string>& hostClasses() {
    static const std::vector<std::string> classes = {"ParseManager", "AppActivity",    "BillingService",
                                                     "HostScript",   "SignatureProbe", "IntroVideoPlayer"};
    return classes;
}

/// The hex of a text's UTF-8 bytes, as the stand-ins record it.
inline std::string hex(const std::string& bytes) {
    std::string out;
    char buf[3];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02x", c);
        out += buf;
    }
    return out;
}

/// Length in UTF-16 units of well-formed UTF-8: one per character, two past U+FFFF.
inline size_t utf16Length(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80) ++n;
        if (c >= 0xF0) ++n;
    }
    return n;
}

// The record's forms of the values.
inline std::string S(const std::string& utf8) {
    return "s:" + hex(utf8) + "/" + std::to_string(utf16Length(utf8));
}
inline std::string I(int64_t v) {
    return "i:" + std::to_string(v);
}
inline std::string J(int64_t v) {
    return "j:" + std::to_string(v);
}
inline std::string Z(bool v) {
    return v ? "z:true" : "z:false";
}
inline std::string F(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char buf[16];
    std::snprintf(buf, sizeof buf, "f:%x", bits);
    return buf;
}
inline std::string D(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    char buf[32];
    std::snprintf(buf, sizeof buf, "d:%llx", static_cast<unsigned long long>(bits));
    return buf;
}
inline std::string call(const std::string& method, const std::vector<std::string>& args = {}) {
    std::string out = method + "(";
    for (size_t i = 0; i < args.size(); ++i) out += (i ? "," : "") + args[i];
    return out + ")";
}

/// Texts that cross badly when a conversion is wrong: accents, CJK, a character beyond U+FFFF, a NUL.
inline std::string tricky() {
    return std::string("Ma\xC3\xAFt\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80 a\0b", 24);
}
/// A long text: every kind of character many times over.
inline std::string longText() {
    std::string s;
    while (s.size() < 200'000) s += tricky() + "\xF0\x90\x8D\x88\xEF\xBF\xBF\xC2\x80";
    return s;
}

/// A Java static method through the bridge; a missing method fails the test.
inline engine::HostCallResult java(const std::string& cls, const std::string& method,
                                   const std::string& signature, std::vector<HostValue> args = {}) {
    engine::HostMethodInfo info;
    engine::HostBridge* bridge = engine::HostBridge::getInstance();
    if (!bridge->getStaticMethodInfo(info, cls.c_str(), method.c_str(), signature.c_str())) {
        ADD_FAILURE() << "no Java method " << cls << "." << method << " " << signature;
        return {};
    }
    return bridge->callStaticMethodWithValues(info, std::move(args));
}

inline std::vector<std::string> strings(const HostValue& array) {
    std::vector<std::string> out;
    for (const HostValue& v : array.asArray()) out.push_back(v.asString());
    return out;
}

/// Every call the stand-ins recorded, in order.
inline std::vector<std::string> javaCalls() {
    return strings(java("HostScript", "calls", "()[Ljava/lang/String;").value);
}
inline void script(const std::string& method, const std::string& mode) {
    java("HostScript", "script", "(Ljava/lang/String;Ljava/lang/String;)V",
         {HostValue(method), HostValue(mode)});
}
inline void waitForLateAnswers() {
    java("HostScript", "waitForLateAnswers", "()V");
}

/// The fixture: a headless app with the Java host installed for the bridge's classes.
class JniTest : public ::testing::Test {
protected:
    JniTest() : host_({DUVOVO_HOST_JAVA_PACKAGE, hostClasses()}) {}

    void SetUp() override {
        warningsBefore_ = gJniWarnings.load();
        ASSERT_TRUE(host_.install());
        java("HostScript", "reset", "()V");
        java("ParseManager", "reset", "()V");
    }
    void TearDown() override {
        // No answer of this test reaches the next one.
        waitForLateAnswers();
        app_.stepFrames(2);
        EXPECT_EQ(gJniWarnings.load(), warningsBefore_) << "the VM's JNI check complained (see its output)";
    }

    /// Steps frames until `done` holds, giving the Java threads real time; at most `seconds`.
    bool stepUntil(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            app_.stepFrames(1);
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    engine::testing::TestApp app_;
    engine::jni::JniHost host_;
    int warningsBefore_ = 0;
};

}  // namespace jnitest
