#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

/// \brief Finds resources by name and reads and writes files.
///
/// A relative name is looked up in the override folder first (real art dropped over the placeholders),
/// then in each search path in order; with no search path set, the current directory is the only root.
/// Names that climb out of a root with ".." are refused. An absolute name is used as it is (and looked
/// for every time). A relative name once found is remembered until the search paths or the override
/// folder change: resources do not come and go while the game runs, so they are not looked for again.
/// The writable directory holds what the game saves (stored settings, cached pictures).
class FileUtils {
public:
    /// \brief The process-wide instance.
    static FileUtils* getInstance();

    /// \brief Appends a resource folder (or puts it first); relative folders are taken from the
    /// current directory. A folder already in the list is not added twice.
    void addSearchPath(const std::string& path, bool front = false);
    /// \brief The resource folders, each with a trailing '/'.
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    /// \brief Replaces the resource folders.
    void setSearchPaths(const std::vector<std::string>& paths);
    /// \brief A folder searched before every search path; empty turns it off.
    void setOverrideFolder(const std::string& path);
    /// \brief The override folder with a trailing '/', or empty.
    const std::string& getOverrideFolder() const { return overrideFolder_; }

    /// \brief The full path of a resource, or "" when it is missing (reported as a missing resource).
    std::string fullPathForFilename(const std::string& name);
    /// \brief True when the name resolves to an existing file (nothing is reported).
    bool isFileExist(const std::string& name) const;
    /// \brief The bytes of a resource or file; empty when missing or unreadable (logged).
    std::vector<uint8_t> getDataFromFile(const std::string& name);
    /// \brief At most the first `maxBytes` bytes of a resource or file (fewer when it is shorter), for
    /// reading a header without the rest; empty when missing or unreadable (logged).
    std::vector<uint8_t> getDataFromFile(const std::string& name, size_t maxBytes);
    /// \brief The text of a resource or file; empty when missing or unreadable (logged).
    std::string getStringFromFile(const std::string& name);

    /// \brief Writes a whole file so that readers see the old or the new content, never a mix: a
    /// temporary file in the same folder is written, flushed to disk and renamed over the target.
    /// A relative path is taken inside the writable directory.
    bool writeStringToFile(const std::string& text, const std::string& fullPath);
    /// \brief Like `writeStringToFile` for bytes.
    bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath);
    /// \brief The same atomic write to an absolute path, touching nothing but the file system (so any
    /// thread may call it) and logging nothing: false with the reason in `why` when it failed.
    static bool writeFileAtomically(const std::string& absolutePath, const void* data, size_t size,
                                    std::string* why);
    /// \brief Removes a file (a relative path is taken inside the writable directory); false when
    /// there was nothing to remove or it could not be removed.
    bool removeFile(const std::string& fullPath);
    /// \brief Creates a directory and its parents (a relative path is taken inside the writable
    /// directory); true when it exists afterwards.
    bool createDirectory(const std::string& path);

    /// \brief The directory the game may write to, with a trailing '/'. By default
    /// $XDG_DATA_HOME/duvovo/ (or ~/.local/share/duvovo/), created on first use.
    std::string getWritablePath();
    /// \brief Moves the writable directory (created if needed).
    void setWritablePath(const std::string& path);
    /// \brief Where the writable directory goes when none is set, from the environment now:
    /// $XDG_DATA_HOME/duvovo/, else $HOME/.local/share/duvovo/, else under the temporary directory.
    static std::string defaultWritablePath();

    /// \brief In strict mode every missing resource also goes to the missing-resource handler.
    void setStrictResources(bool strict) { strict_ = strict; }
    /// \brief True in strict-resources mode.
    bool isStrictResources() const { return strict_; }
    /// \brief Receives the names of missing resources in strict mode; empty removes it.
    void setMissingResourceHandler(std::function<void(const std::string&)> handler);
    /// \brief Logs an error naming the resource and, in strict mode, calls the handler.
    void reportMissingResource(const std::string& name);

private:
    FileUtils() = default;
    std::string resolve(const std::string& name, bool* rejected) const;
    std::string inWritable(const std::string& path);
    bool writeAtomically(const void* data, size_t size, const std::string& fullPath);

    std::vector<std::string> searchPaths_;
    std::string overrideFolder_;
    // Relative names found under the current roots, and where.
    mutable std::unordered_map<std::string, std::string> found_;
    std::string writable_;
    bool strict_ = false;
    std::function<void(const std::string&)> missingHandler_;
};

}  // namespace engine
