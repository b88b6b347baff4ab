#pragma once
#include <memory>
#include <string>

namespace engine {

/// \brief The device's small key-value store: integers, booleans and strings that survive a restart.
///
/// Kept as "settings.json" in the writable directory and written whole on every change, atomically,
/// so a crash mid-write leaves the previous file; changes made together under a `Batch` are written
/// once, when it ends. The file is written beside the game (a frame never waits for the disk): a
/// reload, the store's end at exit and `flush` wait until every change so far is on disk. A missing file
/// starts empty; a corrupt one is put aside as "settings.json.corrupt" (logged) and the store starts empty.
/// Reading a key stored with another type gives the default.
class StoredSettings {
public:
    /// \brief The process-wide store; loads lazily from the current writable directory.
    static StoredSettings* getInstance();
    /// \brief Waits for the last writes.
    ~StoredSettings();
    StoredSettings(const StoredSettings&) = delete;
    StoredSettings& operator=(const StoredSettings&) = delete;

    /// \brief The integer under `key`, or `defaultValue` when absent or not an integer.
    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    /// \brief Stores an integer (written at once).
    void setIntegerForKey(const std::string& key, int value);
    /// \brief The boolean under `key`, or `defaultValue` when absent or not a boolean.
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    /// \brief Stores a boolean (written at once).
    void setBoolForKey(const std::string& key, bool value);
    /// \brief The string under `key`, or `defaultValue` when absent or not a string.
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "");
    /// \brief Stores a string (written at once).
    void setStringForKey(const std::string& key, const std::string& value);
    /// \brief True when some value is stored under `key`.
    bool hasKey(const std::string& key);
    /// \brief Forgets `key` (written at once).
    void removeKey(const std::string& key);

    /// \brief While one is alive, changes are kept in memory; when the last one ends, whatever changed
    /// is written in one go (several keys that belong together cost one write, not one each).
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    /// \brief Rereads the file, dropping what is in memory (a restart; also done by itself when the
    /// writable directory moves).
    void reload();
    /// \brief Waits until every change made so far is on disk (before reading the file, or removing
    /// its folder); logs the writes that failed.
    void flush();
    /// \brief Full path of the settings file in the current writable directory.
    std::string getFilePath() const;

private:
    StoredSettings();
    struct Impl;
    void ensureLoaded();
    void save();
    void write();

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
