#pragma once
// Helpers for the storage and audio tests: a scratch folder, captured log lines, and the file
// service put back the way the test found it.

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"
#include "support/LogCapture.h"

namespace storage_test {

/// A fresh folder under the system temp dir (with a trailing '/'), removed at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "duvovo-io-XXXXXX").string();
        if (::mkdtemp(pattern.data())) path_ = pattern + "/";
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }
    /// Writes `text` to `name` (folders created) and returns the full path.
    std::string write(const std::string& name, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(file(name)).parent_path());
        std::ofstream out(file(name), std::ios::binary);
        out << text;
        return file(name);
    }
    std::string read(const std::string& name) const {
        std::ifstream in(file(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
    /// Names of the entries directly in the folder.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

/// The shared catcher taking every line (the storage tests look at info lines too).
class LogCapture : public test_support::LogCapture {
public:
    LogCapture() : test_support::LogCapture(engine::LogLevel::Debug) {}
    // The fuzz reproducers still ask by this name.
    bool anyContains(const std::string& text) const { return contains(text); }
};

/// Restores search paths, override folder and strict mode at the end of a test.
class FileUtilsState {
public:
    FileUtilsState()
        : paths_(files()->getSearchPaths()),
          override_(files()->getOverrideFolder()),
          strict_(files()->isStrictResources()) {}
    ~FileUtilsState() {
        files()->setSearchPaths(paths_);
        files()->setOverrideFolder(override_);
        files()->setStrictResources(strict_);
        files()->setMissingResourceHandler(nullptr);
    }
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }

private:
    std::vector<std::string> paths_;
    std::string override_;
    bool strict_;
};

}  // namespace storage_test
