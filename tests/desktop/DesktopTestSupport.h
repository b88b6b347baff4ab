#pragma once
// Shared pieces of the desktop host tests: a screen that counts its completions, a recorder for the
// game's natives, a log catcher, and the shipped tuning set as files or texts.

#include <gtest/gtest.h>
#include <json/json.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Online/ParseAdapter.h"
#include "Online/ParseAdapterJni.h"
#include "Online/ParseHelper.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopParseManager.h"
#include "engine/core/Callback.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostValue.h"
#include "engine/testing/TestApp.h"

namespace desktoptest {

/// A screen that asked the backend for something and counts what came back.
class Asker : public engine::Ref {
public:
    void onSuccess() { ++successes; }
    void onFailure() { ++failures; }
    void onResult(bool ok) { results.push_back(ok); }
    int successes = 0;
    int failures = 0;
    std::vector<bool> results;
};

/// The game's backend layer and the natives its host answers through.
inline ParseHelper* parse() {
    return ParseHelper::getInstance();
}
inline ParseAdapterJni* jni() {
    return ParseAdapter::getInstance()->getParseJNIInstance();
}

/// What an Asker is told on success and on failure.
inline const auto kOk = callfunc_selector(Asker::onSuccess);
inline const auto kBad = callfunc_selector(Asker::onFailure);

/// A test of a backend host: the frame loop, the game's natives on the bridge (the harness starts
/// with an empty one; they go on first, as at start-up), a screen asking, and the host, which the
/// test makes and which goes before the natives' queue is emptied.
class BackendHostTest : public ::testing::Test {
protected:
    BackendHostTest() {
        ParseAdapterJni::registerNativeCallbacks();
        jni()->clearPendingForTests();
        asker_ = new Asker();
    }
    ~BackendHostTest() override {
        host_.reset();
        jni()->clearPendingForTests();
        asker_->release();
    }

    /// \brief A run of the program: makes `host_` and puts it on the bridge.
    virtual void start(const std::string& profile) = 0;
    /// \brief Quitting and starting again on the same record.
    void restart(const std::string& profile = DesktopOptions::kDefaultProfile) {
        host_.reset();
        start(profile);
    }

    engine::testing::TestApp app_;
    Asker* asker_ = nullptr;
    std::unique_ptr<DesktopHost> host_;
};

/// Stands in for the game's natives: every call lands in `calls[name]`.
class NativeRecorder {
public:
    void listen(const std::string& name) {
        calls[name];
        engine::HostBridge::getInstance()->registerNative(
            name, [this, name](const std::vector<engine::HostValue>& args) { calls[name].push_back(args); });
    }
    size_t count(const std::string& name) const {
        auto it = calls.find(name);
        return it == calls.end() ? 0 : it->second.size();
    }
    const std::vector<engine::HostValue>& last(const std::string& name) const {
        return calls.at(name).back();
    }
    std::map<std::string, std::vector<std::vector<engine::HostValue>>> calls;
};

/// Collects log lines while alive.
class LogCatcher {
public:
    LogCatcher() {
        engine::setLogSink([this](engine::LogLevel level, const std::string& line) {
            if (level >= engine::LogLevel::Error) errors.push_back(line);
            all.push_back(line);
        });
    }
    ~LogCatcher() { engine::setLogSink(nullptr); }
    bool anyErrorContains(const std::string& a, const std::string& b = "", const std::string& c = "") const {
        for (const std::string& line : errors)
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos &&
                line.find(c) != std::string::npos)
                return true;
        return false;
    }
    std::vector<std::string> errors;
    std::vector<std::string> all;
};

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

/// The shipped tuning folder of the source tree.
inline std::string shippedTuningDir() {
    return (std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "assets" / "tuning")
        .lexically_normal();
}

/// The seven shipped tuning texts, in slot order.
inline std::vector<std::string> shippedTuningTexts() {
    std::vector<std::string> texts;
    for (int slot = 0; slot < DesktopParseManager::kTuningSlots; ++slot)
        texts.push_back(readFile(shippedTuningDir() + "/" + DesktopParseManager::tuningFileName(slot)));
    return texts;
}

/// A copy of the shipped tuning folder at `folder` + "tuning" in which `file` ("4_World.json") has been
/// changed by `edit`; `edit` returns false when the file is not as the test expects, which fails the
/// test. Returns the copy's folder.
inline std::string shippedTuningWith(const std::string& folder, const std::string& file,
                                     const std::function<bool(Json::Value&)>& edit) {
    namespace fs = std::filesystem;
    const std::string dir = folder + "tuning";
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(shippedTuningDir()))
        fs::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
    const std::string path = dir + "/" + file;
    Json::Value root;
    std::ifstream in(path);
    Json::CharReaderBuilder builder;
    std::string errors;
    if (!Json::parseFromStream(builder, in, &root, &errors) || !edit(root)) {
        ADD_FAILURE() << "the shipped " << file << " is not as the test expects: " << errors;
        return dir;
    }
    writeFile(path, Json::writeString(Json::StreamWriterBuilder(), root));
    return dir;
}

}  // namespace desktoptest
