#pragma once
// Helpers every fuzz target shares: quiet logging, a private scratch folder, invariant checks.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

/// \brief Drops engine log lines (they are still formatted, so bad format arguments still show);
/// DUVOVO_FUZZ_LOG=1 prints them, for looking at one reproducer.
void quietLogs();

/// \brief A scratch folder of this process (with a trailing '/'), made on first use in /dev/shm when
/// there is one, removed at exit.
const std::string& scratchDir();

/// \brief The placeholder pack of this build and every folder in it (empty when it was not built).
std::vector<std::string> resourceFolders();

/// \brief Writes `size` bytes to `path` whole; aborts when it cannot, since the run would be meaningless.
void writeFile(const std::string& path, const void* data, size_t size);

/// \brief Releases everything autoreleased by the input, as the director does after every frame.
void drainAutoreleased();

/// \brief Reports a broken invariant and aborts, so libFuzzer keeps the input as a crash.
[[noreturn]] void fail(const char* what, const char* file, int line);

}  // namespace fuzz

/// \brief Like assert, but also in release builds, and fed to the fuzzer as a crash.
#define FUZZ_CHECK(cond)                                      \
    do {                                                      \
        if (!(cond)) ::fuzz::fail(#cond, __FILE__, __LINE__); \
    } while (0)
