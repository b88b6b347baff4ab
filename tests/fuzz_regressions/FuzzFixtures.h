#pragma once
// Inputs the fuzzers once broke the game with, kept next to these tests so the faults stay fixed
// without a fuzzer: tests/fuzz_regressions/fixtures/<target>/<name>.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fuzz_regressions {

/// \brief The folder of one fuzz target's reproducers.
inline std::filesystem::path fixtureDir(const std::string& target) {
    return std::filesystem::path(__FILE__).parent_path() / "fixtures" / target;
}

/// \brief The bytes of one reproducer; empty when it is missing (the test then fails on its own check).
inline std::string fixture(const std::string& target, const std::string& name) {
    std::ifstream in(fixtureDir(target) / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace fuzz_regressions
