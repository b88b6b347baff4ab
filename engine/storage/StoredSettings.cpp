#include "engine/storage/StoredSettings.h"

#include <json/json.h>
#include <pthread.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr const char* kFileName = "settings.json";
constexpr const char* kCorruptSuffix = ".corrupt";
// Must match the temporary names FileUtils writes beside the target.
constexpr const char* kTempInfix = ".tmp-";

// Writes the settings files beside the game, so that a frame never waits for the disk. It writes the
// texts in the order given; a text for the file it is about to write anyway replaces the older one
// (only the newest content matters). It logs nothing: what failed waits for the game's thread.
class Writer {
public:
    Writer() : thread_([this] { run(); }) {}
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        work_.notify_one();
        thread_.join();
    }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void post(const std::string& path, std::string text) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!jobs_.empty() && jobs_.back().path == path) {
                jobs_.back().text = std::move(text);
            } else {
                jobs_.push_back({path, std::move(text)});
            }
        }
        work_.notify_one();
    }

    // Waits until everything posted so far is written; what failed meanwhile, one line each.
    std::vector<std::string> flush() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
        return std::exchange(failures_, {});
    }

    // Around a fork: the thread is left waiting for work, holding nothing (not in the middle of a
    // write, where it may hold a lock of the allocator the child would inherit held), until the fork
    // is done.
    void holdForFork() {
        forkHold_ = std::unique_lock<std::mutex>(mutex_);
        idle_.wait(forkHold_, [this] { return jobs_.empty() && !busy_; });
    }
    void releaseAfterFork() { forkHold_.unlock(); }

private:
    struct Job {
        std::string path, text;
    };

    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            work_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // stopping, with nothing left to write
            Job job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
            lock.unlock();
            std::string why;
            const bool ok = FileUtils::writeFileAtomically(job.path, job.text.data(), job.text.size(), &why);
            lock.lock();
            busy_ = false;
            if (!ok) failures_.push_back("'" + job.path + "' (" + why + ")");
            if (jobs_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    std::vector<std::string> failures_;
    std::unique_lock<std::mutex> forkHold_;
    std::thread thread_;
};

// A forked child's copy of its parent's writer: kept where it can be found, never used nor freed (its
// thread is the parent's).
Writer* g_leftBehindByFork = nullptr;

}  // namespace

struct StoredSettings::Impl {
    Json::Value root{Json::objectValue};
    std::string loadedFrom;
    bool loaded = false;
    // Open batches, and whether a change waits for the last of them to end.
    int batches = 0;
    bool unsaved = false;
    // Made with the first write. A forked child leaves its parent's behind untouched (that thread is
    // not in the child, and its lock may be held) and makes its own when it writes.
    Writer* writer = nullptr;

    const Json::Value* find(const std::string& key) const {
        return root.find(key.data(), key.data() + key.size());
    }
};

StoredSettings* StoredSettings::getInstance() {
    static StoredSettings instance;
    return &instance;
}

StoredSettings::StoredSettings() : impl_(std::make_unique<Impl>()) {}

StoredSettings::~StoredSettings() {
    if (!impl_->writer) return;
    // At exit the log may already be gone: what could not be written goes to standard error.
    for (const std::string& failure : impl_->writer->flush())
        std::fprintf(stderr, "stored settings not saved to %s\n", failure.c_str());
    delete impl_->writer;
}

void StoredSettings::flush() {
    if (!impl_->writer) return;
    for (const std::string& failure : impl_->writer->flush())
        ENGINE_LOG_ERROR("stored settings not saved to %s; the change lives until the game ends",
                         failure.c_str());
}

std::string StoredSettings::getFilePath() const {
    return FileUtils::getInstance()->getWritablePath() + kFileName;
}

void StoredSettings::ensureLoaded() {
    if (!impl_->loaded || impl_->loadedFrom != FileUtils::getInstance()->getWritablePath()) reload();
}

void StoredSettings::reload() {
    // A change waiting for its batch goes to the store it was made in before that store is left, and
    // what is read next is what was last written.
    if (impl_->unsaved) write();
    flush();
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
    std::string path = impl_->loadedFrom + kFileName;
    if (!impl_->writer) {
        static std::once_flag forkHandler;
        std::call_once(forkHandler, [] {
            pthread_atfork(
                [] {
                    if (Writer* writer = getInstance()->impl_->writer) writer->holdForFork();
                },
                [] {
                    if (Writer* writer = getInstance()->impl_->writer) writer->releaseAfterFork();
                },
                [] { g_leftBehindByFork = std::exchange(getInstance()->impl_->writer, nullptr); });
        });
        impl_->writer = new Writer;
    }
    impl_->writer->post(path, std::move(text));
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
