/*
 * Gives fuzz targets their common helpers: silent logs, a scratch folder made on first use and
 * removed at normal exit, the list of resource folders, file writing and emptying the autorelease
 * pool. A failed setup step or a broken invariant ends in abort, so the fuzzer sees a crash.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/AutoreleasePool.h"
#include "engine/core/Log.h"

namespace fuzz {

namespace {

std::string& scratch() {
    static std::string dir;
    return dir;
}

void removeScratch() {
    if (scratch().empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(scratch(), ec);
}

}  // namespace

void quietLogs() {
    const char* env = std::getenv("DUVOVO_FUZZ_LOG");
    // A value starting with 1 keeps the logs on.
    if (env && env[0] == '1') return;
    engine::setLogSink([](engine::LogLevel, const std::string&) {});
}

const std::string& scratchDir() {
    std::string& dir = scratch();
    if (!dir.empty()) return dir;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path(ec);
    std::string pattern = (base / "duvovo-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in pattern itself, which then holds the real path.
    if (!mkdtemp(pattern.data())) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    dir = pattern + "/";
    // Registered after scratch() built its static string, so the handler runs before that string
    // is destroyed. abort skips it, leaving the folder behind.
    std::atexit(removeScratch);
    return dir;
}

std::vector<std::string> resourceFolders() {
    std::vector<std::string> folders;
    const char* env = std::getenv("DUVOVO_RES_DIR");
    const std::filesystem::path root = env ? env : DUVOVO_RES_DIR;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) return folders;
    // The root comes first; an error while walking ends the list early instead of throwing.
    folders.push_back(root.string());
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec)) folders.push_back(it->path().string());
    return folders;
}

void writeFile(const std::string& path, const void* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // fclose counts too, since buffered bytes may fail only when flushed.
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(("fuzz: write " + path).c_str());
        std::abort();
    }
}

// Stops after four rounds even if objects remain, so it cannot loop forever.
void drainAutoreleased() {
    // Releasing may autorelease more (a node dropping its children); a few rounds settle it.
    for (int i = 0; i < 4 && engine::AutoreleasePool::current().size() > 0; ++i)
        engine::AutoreleasePool::current().drain();
}

void fail(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz: invariant broken at %s:%d: %s\n", file, line, what);
    std::abort();
}

}  // namespace fuzz
