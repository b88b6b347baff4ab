// The duvovo program's own command line, run as a player would run it: a flag it cannot use is named
// and the program stops with status 2 before anything starts.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "support/CaseName.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The program built beside the tests.
std::string gameProgram() {
    return (fs::path(DUVOVO_RES_DIR).parent_path() / "duvovo").string();
}

struct BadFlag {
    const char* name;
    std::vector<std::string> args;
    const char* said;  // what the message must hold
};

void PrintTo(const BadFlag& c, std::ostream* out) {
    *out << c.name;
}

class DesktopProgramBadFlagTest : public ::testing::TestWithParam<BadFlag> {};

TEST_P(DesktopProgramBadFlagTest, IsNamedAndStopsTheProgramWithStatusTwo) {
    ASSERT_TRUE(fs::exists(gameProgram())) << "build the duvovo target";
    test_support::TempDir data;
    std::vector<std::string> argv = {"/usr/bin/env", "XDG_DATA_HOME=" + data.path(), "SDL_VIDEODRIVER=dummy",
                                     "SDL_AUDIODRIVER=dummy", gameProgram()};
    for (std::string arg : GetParam().args) {
        if (arg == "<file>") {
            arg = data.file("a-file");
            std::ofstream(arg) << "not a folder";
        }
        argv.push_back(arg);
    }
    const test_support::ProgramRun run = test_support::runProgram(argv);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find(GetParam().said), std::string::npos) << run.output;
    // Nothing started: no record was made.
    EXPECT_FALSE(fs::exists(data.file("duvovo/duvovo.sqlite"))) << run.output;
}

INSTANTIATE_TEST_SUITE_P(
    DesktopProgram, DesktopProgramBadFlagTest,
    ::testing::Values(BadFlag{"ResFolderMissing",
                              {"--res", "/nonexistent/duvovo-res", "--headless"},
                              "--res /nonexistent/duvovo-res: no such folder"},
                      BadFlag{"ResIsAFile", {"--res", "<file>", "--headless"}, "no such folder"},
                      BadFlag{"ResWithoutValue", {"--headless", "--res"}, "--res needs a value"},
                      BadFlag{"FramesNotANumber", {"--headless", "--frames", "many"}, "--frames takes"},
                      BadFlag{"FrameTooSmall", {"--headless", "--frame", "10x10"}, "--frame takes"},
                      BadFlag{"UnknownFlag", {"--fast"}, "unknown option --fast"}),
    test_support::NamedBy<&BadFlag::name>());

}  // namespace
