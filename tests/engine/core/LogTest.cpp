/*
 * Checks that engine::logSafe turns outside bytes into printable ASCII on one line, so a warning
 * built from it stays a single captured entry.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "support/LogCapture.h"

namespace {

TEST(LogSafeTest, OutsideTextCannotBreakALineOrPassForAnotherEntry) {
    struct Case {
        const char* what;
        std::string in;
        const char* out;
    };
    // The zero-byte case gives its length, 6, because a string built from the literal alone would
    // end after "id".
    const Case cases[] = {
        {"a plain id stays", "100004567", "100004567"},
        {"a path stays readable", "../../x", "../../x"},
        {"a line break", "7\n[error] forged", "7\\x0a[error] forged"},
        {"a terminal escape", "\x1b[31mred", "\\x1b[31mred"},
        {"a quote and a backslash", "a\"b\\c", "a\\x22b\\x5cc"},
        {"a zero byte", std::string("id\0nul", 6), "id\\x00nul"},
        {"UTF-8", "caf\xc3\xa9", "caf\\xc3\\xa9"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::logSafe(c.in), c.out) << c.what;
    // The dots come on top of the limit: 100 characters cut at 8 give 11, while exactly 8 pass
    // whole.
    EXPECT_EQ(engine::logSafe(std::string(100, 'x'), 8), "xxxxxxxx...");
    EXPECT_EQ(engine::logSafe(std::string(8, 'x'), 8), "xxxxxxxx");

    test_support::LogCapture log;
    ENGINE_LOG_WARN("id \"%s\"", engine::logSafe("7\n[error] forged").c_str());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.allPlainAscii()) << log.all();
}

}  // namespace
