#include "engine/storage/StoredSettings.h"

#include <json/json.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFileName = "settings.json";
constexpr const char* kCorruptSuffix = ".corrupt";
// Must match the temporary names FileUtils writes beside the target.
constexpr const char* kTempInfix = ".tmp-";
}  // namespace

struct StoredSettings::Impl {
    Json::Value root{Json::objectValue};
    std::string loadedFrom;
    bool loaded = false;
    // Open batches, and whether a change waits for the last of them to end.
    int batches = 0;
    bool unsaved = false;

    const Json::Value* find(const std::string& key) const {
        return root.find(key.data(), key.data() + key.size());
    }
};

StoredSettings* StoredSettings::getInstance() {
    static StoredSettings instance;
    return &instance;
}

StoredSettings::StoredSettings() : impl_(std::make_unique<Impl>()) {}
StoredSettings::~StoredSettings() = default;

std::string StoredSettings::getFilePath() const {
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

void StoredSettings::ensureLoaded() {
    if (!impl_->loaded || impl_->loadedFrom != FileUtils::getInstance()->getWritablePath()) reload();
}

void StoredSettings::reload() {
    // A change waiting for its batch goes to the store it was made in before that store is left.
    if (impl_->unsaved) write();
    std::string dir = FileUtils::getInstance()->getWritablePath();
    impl_->root = Json::Value(Json::objectValue);
    impl_->loadedFrom = dir;
    impl_->loaded = true;
    const std::string path = dir + kFileName;

    // Leftovers of a write that never finished; the real file is still the old one.
    std::error_code ec;
    const std::string tempPrefix = std::string(kFileName) + kTempInfix;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(tempPrefix, 0) == 0) {
            ENGINE_LOG_INFO("removing unfinished settings write '%s'", name.c_str());
            std::error_code removeError;
            fs::remove(it->path(), removeError);
        }
    }

    if (!fs::exists(fs::path(path), ec)) {
        ENGINE_LOG_INFO("no stored settings at '%s' yet; starting empty", path.c_str());
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        ENGINE_LOG_ERROR("cannot read stored settings '%s'; starting empty", path.c_str());
        return;
    }

    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value parsed;
    std::string errors;
    bool ok = false;
    try {
        ok = reader->parse(text.data(), text.data() + text.size(), &parsed, &errors);
    } catch (const std::exception& e) {
        // The reader throws instead of failing on some input (nesting past its stack limit).
        errors = e.what();
    }
    if (ok && parsed.isObject()) {
        impl_->root = std::move(parsed);
        return;
    }
    if (ok) errors = "the top level is not an object";
    // Keep the broken file for a post-mortem instead of writing over it with the next change.
    const std::string aside = path + kCorruptSuffix;
    fs::rename(fs::path(path), fs::path(aside), ec);
    if (ec) {
        ENGINE_LOG_ERROR(
            "stored settings '%s' are corrupt (%s) and could not be moved aside (%s); starting empty",
            path.c_str(), errors.c_str(), ec.message().c_str());
    } else {
        ENGINE_LOG_ERROR("stored settings '%s' are corrupt (%s); kept as '%s', starting empty", path.c_str(),
                         errors.c_str(), aside.c_str());
    }
}

StoredSettings::Batch::Batch() {
    ++getInstance()->impl_->batches;
}

StoredSettings::Batch::~Batch() {
    Impl& impl = *getInstance()->impl_;
    if (--impl.batches == 0 && impl.unsaved) getInstance()->write();
}

void StoredSettings::save() {
    impl_->unsaved = true;
    if (impl_->batches == 0) write();
}

void StoredSettings::write() {
    impl_->unsaved = false;
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "  ";
    builder["emitUTF8"] = true;
    std::string text = Json::writeString(builder, impl_->root);
    text.push_back('\n');
    const std::string path = impl_->loadedFrom + kFileName;
    if (!FileUtils::getInstance()->writeStringToFile(text, path)) {
        ENGINE_LOG_ERROR("stored settings not saved to '%s'; the change lives until the game ends",
                         path.c_str());
    }
}

int StoredSettings::getIntegerForKey(const std::string& key, int defaultValue) {
    ensureLoaded();
    const Json::Value* v = impl_->find(key);
    if (!v) return defaultValue;
    if (!v->isInt() || v->isBool()) {
        ENGINE_LOG_WARN("stored setting '%s' is not an integer; using the default", key.c_str());
        return defaultValue;
    }
    return v->asInt();
}

bool StoredSettings::getBoolForKey(const std::string& key, bool defaultValue) {
    ensureLoaded();
    const Json::Value* v = impl_->find(key);
    if (!v) return defaultValue;
    if (!v->isBool()) {
        ENGINE_LOG_WARN("stored setting '%s' is not a boolean; using the default", key.c_str());
        return defaultValue;
    }
    return v->asBool();
}

std::string StoredSettings::getStringForKey(const std::string& key, const std::string& defaultValue) {
    ensureLoaded();
    const Json::Value* v = impl_->find(key);
    if (!v) return defaultValue;
    if (!v->isString()) {
        ENGINE_LOG_WARN("stored setting '%s' is not a string; using the default", key.c_str());
        return defaultValue;
    }
    return v->asString();
}

void StoredSettings::setIntegerForKey(const std::string& key, int value) {
    ensureLoaded();
    const Json::Value* v = impl_->find(key);
    if (v && v->isInt() && v->asInt() == value) return;
    impl_->root[key] = Json::Value(value);
    save();
}

void StoredSettings::setBoolForKey(const std::string& key, bool value) {
    ensureLoaded();
    const Json::Value* v = impl_->find(key);
    if (v && v->isBool() && v->asBool() == value) return;
    impl_->root[key] = Json::Value(value);
    save();
}

void StoredSettings::setStringForKey(const std::string& key, const std::string& value) {
    ensureLoaded();
    const Json::Value* v = impl_->find(key);
    if (v && v->isString() && v->asString() == value) return;
    impl_->root[key] = Json::Value(value);
    save();
}

bool StoredSettings::hasKey(const std::string& key) {
    ensureLoaded();
    return impl_->find(key) != nullptr;
}

void StoredSettings::removeKey(const std::string& key) {
    ensureLoaded();
    if (!impl_->find(key)) return;
    impl_->root.removeMember(key);
    save();
}

}  // namespace engine
