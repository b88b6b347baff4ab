/*
 * Converts text between UTF-8 bytes and code points, putting U+FFFD in place of bad input instead
 * of failing. Decoding makes one pass in which each step consumes at least one byte, so it also
 * ends on malformed data. Encoding has one routine for a single code point, and the bulk
 * conversion calls it in a loop.
 */
#include "engine/text/Utf8.h"

namespace engine {

std::u32string utf8ToCodepoints(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    // Plain char may be signed; bytes from 0x80 up would then be negative and pass for ASCII
    // below.
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        unsigned char c = s[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0, min = 0;
        // The lead byte sets how many continuation bytes follow, the first payload bits and the
        // smallest value that needs this length. E2 82 AC starts with cp 2, which grows to 0x82
        // and then 0x20AC.
        if ((c & 0xE0) == 0xC0) {
            extra = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, cp = c & 0x07, min = 0x10000;
        } else {
            // A stray continuation byte, or a lead byte from 0xF8 up, costs one byte and one
            // replacement.
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        size_t j = i + 1;
        bool ok = true;
        for (int k = 0; k < extra; ++k, ++j) {
            if (j >= n || (s[j] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[j] & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not text.
        if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacementCharacter);
            i = j;  // the byte that broke the sequence starts afresh
            continue;
        }
        out.push_back(cp);
        i = j;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacementCharacter;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

std::string codepointsToUtf8(const char32_t* begin, size_t count) {
    std::string out;
    // A lower bound only: code points past 0x7F take two to four bytes.
    out.reserve(count);
    for (size_t i = 0; i < count; ++i) appendUtf8(out, begin[i]);
    return out;
}

}  // namespace engine
