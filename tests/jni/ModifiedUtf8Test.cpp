// The game's UTF-8 and the VM's modified UTF-8, both ways, without a VM.

#include <gtest/gtest.h>

#include <string>

#include "engine/host/jni/ModifiedUtf8.h"

namespace {

using engine::jni::fromModifiedUtf8;
using engine::jni::toModifiedUtf8;

// Checks the two conversions between standard UTF-8 and the form the VM uses, first on valid text
// in both directions, then on broken input from either side. The helper takes ints, so that a list
// can hold bytes above 0x7F and zero without narrowing errors.
std::string bytes(std::initializer_list<int> list) {
    std::string s;
    for (int b : list) s += static_cast<char>(b);
    return s;
}

// The last field has two uses: in the first test it is the exact modified form, in the malformed
// test it is the text expected after going there and back.
struct Case {
    const char* what;
    std::string utf8;
    std::string modified;
};

TEST(ModifiedUtf8, WellFormedTextGoesBothWaysExactly) {
    // Worked for U+1F600: less 0x10000 it is 0xF600, giving the surrogates D83D and DE00, each
    // then written as three bytes.
    const Case cases[] = {
        {"empty", "", ""},
        {"ascii", "Lumerith", "Lumerith"},
        {"NUL becomes C0 80", std::string("a\0b", 3), bytes({'a', 0xC0, 0x80, 'b'})},
        {"two-byte", "\xC3\xA9", "\xC3\xA9"},
        {"three-byte", "\xE6\x97\xA5", "\xE6\x97\xA5"},
        {"U+FFFF", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
        {"U+1F600 as a surrogate pair", "\xF0\x9F\x98\x80", bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80})},
        {"U+10000", "\xF0\x90\x80\x80", bytes({0xED, 0xA0, 0x80, 0xED, 0xB0, 0x80})},
        {"U+10FFFF", "\xF4\x8F\xBF\xBF", bytes({0xED, 0xAF, 0xBF, 0xED, 0xBF, 0xBF})},
    };
    for (const Case& c : cases) {
        // Starts at a wrong value on purpose, so a conversion that leaves the counter untouched is
        // caught.
        size_t replaced = 9;
        EXPECT_EQ(toModifiedUtf8(c.utf8, &replaced), c.modified) << c.what;
        EXPECT_EQ(replaced, 0u) << c.what;
        EXPECT_EQ(fromModifiedUtf8(c.modified, &replaced), c.utf8) << c.what;
        EXPECT_EQ(replaced, 0u) << c.what;
    }
}

TEST(ModifiedUtf8, MalformedGameTextBecomesReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    const Case cases[] = {
        {"stray continuation", "a\x80z", "a" + fffd + "z"},
        {"cut short at the end", "a\xE6\x97", "a" + fffd + fffd},
        {"overlong slash", "\xC0\xAF", fffd + fffd},
        {"overlong NUL is not the game's", "\xC0\x80", fffd + fffd},
        {"encoded surrogate", "\xED\xA0\x80", fffd},
        // Each byte of a sequence that cannot start a character is one error.
        {"past U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"invalid lead", "\xFF", fffd},
    };
    for (const Case& c : cases) {
        size_t replaced = 0;
        const std::string m = toModifiedUtf8(c.utf8, &replaced);
        EXPECT_EQ(fromModifiedUtf8(m), c.modified) << c.what;
        EXPECT_GT(replaced, 0u) << c.what;
        // The modified form must hold no zero byte, as the VM reads it as a zero-terminated
        // string.
        EXPECT_EQ(m.find('\0'), std::string::npos) << c.what;
    }
}

TEST(ModifiedUtf8, LoneSurrogatesFromTheVmReadAsReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    size_t replaced = 0;
    // A high surrogate with no low one after it, then a low one alone.
    EXPECT_EQ(fromModifiedUtf8(bytes({0xED, 0xA0, 0xBD, 'x', 0xED, 0xB8, 0x80}), &replaced),
              fffd + "x" + fffd);
    // Each lone surrogate counts once, not once for each of its three bytes.
    EXPECT_EQ(replaced, 2u);
}

}  // namespace
