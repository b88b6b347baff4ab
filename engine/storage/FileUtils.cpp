/*
 * Turns resource names into paths, reads files, and replaces files in one step. Reads go through
 * resolve(), which tries the override folder and then the search paths, while relative paths for
 * writing, removing and creating directories go under the writable folder. found_ remembers
 * successful lookups, so the methods that change the lookup folders clear it. Writes end in
 * writeFileAtomically(), which fills a temporary file and renames it over the target.
 */
#include "engine/storage/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Absolute, normalised, with a trailing '/'; empty stays empty.
std::string asFolder(const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    // The error_code overload reports failure without throwing; the path is then used as given.
    // Normalising works on the text alone, so the folder need not exist: "a/../b" under "/x"
    // becomes "/x/b/". One spelling per folder is what lets addSearchPath() spot duplicates.
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) p = fs::path(path);
    std::string s = p.lexically_normal().string();
    if (s.empty() || s.back() != '/') s.push_back('/');
    return s;
}

bool isRegularFile(const std::string& path) {
    // Any error, including a missing file, comes out as false, and directories are false too.
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

}  // namespace

std::string FileUtils::defaultWritablePath() {
    // Only absolute values are used; a relative one is passed over like an unset one, so the
    // result does not depend on the current directory.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return asFolder(std::string(xdg) + "/duvovo");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return asFolder(std::string(home) + "/.local/share/duvovo");
    ENGINE_LOG_WARN("neither XDG_DATA_HOME nor HOME is set; saving under the temporary directory");
    std::error_code ec;
    return asFolder((fs::temp_directory_path(ec) / "duvovo").string());
}

namespace {

bool writeAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        // write() may take fewer bytes than asked, so the loop moves on by what was taken. An
        // interrupted call is repeated, and size 0 succeeds without touching data.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

// ---- search paths ---------------------------------------------------------------------------------

void FileUtils::addSearchPath(const std::string& path, bool front) {
    // A new folder can change which file a name leads to, so remembered paths are dropped before
    // anything else.
    found_.clear();
    std::string folder = asFolder(path.empty() ? "." : path);
    auto it = std::find(searchPaths_.begin(), searchPaths_.end(), folder);
    if (it != searchPaths_.end()) {
        // A folder already listed keeps its place unless the front is asked for; then it is moved,
        // not listed twice.
        if (!front) return;
        searchPaths_.erase(it);
    }
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), folder);
    } else {
        searchPaths_.push_back(folder);
    }
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    found_.clear();
    searchPaths_.clear();
    for (const std::string& p : paths) addSearchPath(p);
}

void FileUtils::setOverrideFolder(const std::string& path) {
    found_.clear();
    // An empty path stays empty in asFolder(), which switches the override off.
    overrideFolder_ = asFolder(path);
}

// Returns an empty string both for a name that is not found and for one that is refused;
// `rejected` tells them apart. Nothing is logged here, so isFileExist() can probe quietly.
std::string FileUtils::resolve(const std::string& name, bool* rejected) const {
    *rejected = false;
    if (name.empty()) return {};
    // Absolute names bypass the folders, the memory and the ".." check below.
    if (name.front() == '/') return isRegularFile(name) ? name : std::string();
    // A remembered path is returned without looking at the disk again. Misses are not remembered,
    // so a file that appears later is found.
    if (auto known = found_.find(name); known != found_.end()) return known->second;

    // Normalising first lets harmless dots through: "a/../b.png" becomes "b.png", while
    // "a/../../b.png" becomes "../b.png" and is refused for its leading "..".
    fs::path normal = fs::path(name).lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        *rejected = true;
        return {};
    }
    std::string relative = normal.string();
    auto remember = [&](std::string path) { return found_.emplace(name, std::move(path)).first->second; };
    if (!overrideFolder_.empty() && isRegularFile(overrideFolder_ + relative))
        return remember(overrideFolder_ + relative);
    if (searchPaths_.empty()) {
        // The current directory may change; only the real roots are remembered.
        std::string here = asFolder(".");
        return isRegularFile(here + relative) ? here + relative : std::string();
    }
    // List order is priority: the first root holding the file wins.
    for (const std::string& root : searchPaths_) {
        if (isRegularFile(root + relative)) return remember(root + relative);
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    bool rejected = false;
    std::string path = resolve(name, &rejected);
    if (rejected) ENGINE_LOG_ERROR("resource name '%s' leaves the resource folders; refused", name.c_str());
    // A refused name has an empty path as well, so it is also reported as missing.
    if (path.empty()) reportMissingResource(name);
    return path;
}

bool FileUtils::isFileExist(const std::string& name) const {
    bool rejected = false;
    return !resolve(name, &rejected).empty();
}

// ---- reading --------------------------------------------------------------------------------------

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) {
    return getDataFromFile(name, SIZE_MAX);
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name, size_t maxBytes) {
    std::string path = fullPathForFilename(name);
    // Empty is the result for a missing file, a failed read and a file with no content alike;
    // callers cannot tell these apart from the return value.
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ENGINE_LOG_ERROR("cannot open '%s': %s", path.c_str(), std::strerror(errno));
        return {};
    }
    // In blocks rather than byte by byte; the size the file claims is only a first guess.
    std::vector<uint8_t> bytes;
    std::error_code ec;
    const auto claimed = fs::file_size(path, ec);
    // The claimed size is capped by maxBytes and only reserves memory; the loop below decides how
    // much is really read.
    bytes.reserve(std::min<size_t>(maxBytes, ec ? 0 : static_cast<size_t>(claimed)));
    constexpr size_t kBlock = 64 * 1024;
    while (bytes.size() < maxBytes && in) {
        // With a limit of 150000 and a longer file, the reads ask for 65536, 65536 and 18928
        // bytes.
        const size_t want = std::min(kBlock, maxBytes - bytes.size());
        const size_t had = bytes.size();
        bytes.resize(had + want);
        in.read(reinterpret_cast<char*>(bytes.data() + had), static_cast<std::streamsize>(want));
        // Cuts the block back to what arrived. A short read also sets the stream's end and fail
        // bits, which ends the loop.
        bytes.resize(had + static_cast<size_t>(in.gcount()));
    }
    // Reaching the end sets the fail bit in normal use, so only the bad bit counts as a read
    // error. The partial data is then dropped.
    if (in.bad()) {
        ENGINE_LOG_ERROR("cannot read '%s'", path.c_str());
        return {};
    }
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name) {
    std::vector<uint8_t> bytes = getDataFromFile(name);
    return std::string(bytes.begin(), bytes.end());
}

// ---- writing --------------------------------------------------------------------------------------

std::string FileUtils::inWritable(const std::string& path) {
    // An empty path stays empty instead of turning into the writable folder itself, so callers can
    // refuse it.
    if (path.empty() || path.front() == '/') return path;
    return getWritablePath() + path;
}

bool FileUtils::writeAtomically(const void* data, size_t size, const std::string& fullPath) {
    std::string target = inWritable(fullPath);
    if (target.empty() || target.back() == '/') {
        ENGINE_LOG_ERROR("cannot write '%s': not a file name", fullPath.c_str());
        return false;
    }
    std::string why;
    if (!writeFileAtomically(target, data, size, &why)) {
        ENGINE_LOG_ERROR("cannot write '%s': %s", target.c_str(), why.c_str());
        return false;
    }
    return true;
}

bool FileUtils::writeFileAtomically(const std::string& target, const void* data, size_t size,
                                    std::string* why) {
    auto fail = [&](int err) {
        if (why) *why = std::generic_category().message(err);
        return false;
    };
    // Needs an absolute file name; relative ones are completed by inWritable() in the member
    // functions that call this.
    if (target.empty() || target.front() != '/' || target.back() == '/') return fail(EINVAL);
    // The temporary file sits beside the target because rename() cannot cross file systems.
    // mkstemp() replaces the six X characters in this string, and the later rename and unlink use
    // the result.
    std::string temp = target + ".tmp-XXXXXX";
    int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(errno);
    // mkstemp makes the file private; saved files are ordinary user files.
    ::fchmod(fd, 0644);
    // The data must reach the disk before the rename; otherwise a power cut could leave the new
    // name on incomplete content.
    bool ok = writeAll(fd, static_cast<const uint8_t*>(data), size) && ::fsync(fd) == 0;
    // Saved before close() can overwrite errno. It is only used when ok is false, and a close
    // error is taken only if nothing failed earlier, so the first cause is reported.
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    // rename() replaces an existing target in one step, so readers see either the old file or the
    // new one.
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(err);
    }
    // The rename itself must reach the disk too, or a power cut could bring the old file back.
    std::string folder = fs::path(target).parent_path().string();
    // The new file is already in place here, so failing to open the folder does not turn the
    // result into an error.
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) {
    return writeAtomically(text.data(), text.size(), fullPath);
}

bool FileUtils::writeDataToFile(const std::vector<uint8_t>& data, const std::string& fullPath) {
    return writeAtomically(data.data(), data.size(), fullPath);
}

bool FileUtils::removeFile(const std::string& fullPath) {
    std::string target = inWritable(fullPath);
    if (target.empty()) return false;
    std::error_code ec;
    // fs::remove() would also delete an empty directory, so directories are turned away first.
    if (fs::is_directory(fs::path(target), ec)) {
        ENGINE_LOG_ERROR("removeFile: '%s' is a directory", target.c_str());
        return false;
    }
    bool removed = fs::remove(fs::path(target), ec);
    if (ec) ENGINE_LOG_ERROR("cannot remove '%s': %s", target.c_str(), ec.message().c_str());
    // A file that was not there sets no error: the result is false, with no log line.
    return removed && !ec;
}

bool FileUtils::createDirectory(const std::string& path) {
    std::string target = inWritable(path);
    if (target.empty()) return false;
    std::error_code ec;
    fs::create_directories(fs::path(target), ec);
    // Success is judged by the directory being there afterwards, so one that already existed
    // counts too.
    if (fs::is_directory(fs::path(target), ec)) return true;
    ENGINE_LOG_ERROR("cannot create directory '%s'", target.c_str());
    return false;
}

std::string FileUtils::getWritablePath() {
    // Chosen and created on first use; a path set earlier through setWritablePath() means the
    // default is never worked out. If creation fails, the path is still kept and returned.
    if (writable_.empty()) {
        writable_ = defaultWritablePath();
        std::error_code ec;
        fs::create_directories(fs::path(writable_), ec);
        if (ec)
            ENGINE_LOG_ERROR("cannot create writable directory '%s': %s", writable_.c_str(),
                             ec.message().c_str());
    }
    return writable_;
}

void FileUtils::setWritablePath(const std::string& path) {
    if (path.empty()) {
        ENGINE_LOG_ERROR("setWritablePath: empty path refused");
        return;
    }
    // Stored before the directory is created, so it stays in force even when creation fails.
    writable_ = asFolder(path);
    std::error_code ec;
    fs::create_directories(fs::path(writable_), ec);
    if (ec)
        ENGINE_LOG_ERROR("cannot create writable directory '%s': %s", writable_.c_str(),
                         ec.message().c_str());
}

// ---- missing resources ----------------------------------------------------------------------------

void FileUtils::setMissingResourceHandler(std::function<void(const std::string&)> handler) {
    missingHandler_ = std::move(handler);
}

void FileUtils::reportMissingResource(const std::string& name) {
    ENGINE_LOG_ERROR("missing resource '%s'", name.c_str());
    // The log line is written in any mode; the handler runs only in strict mode and when one is
    // set.
    if (!strict_ || !missingHandler_) return;
    // A copy, so the handler may replace itself.
    auto handler = missingHandler_;
    handler(name);
}

}  // namespace engine
