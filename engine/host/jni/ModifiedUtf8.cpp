/*
 * Translates text between standard UTF-8 and the Java VM's modified form. Both directions walk the
 * input with readSequence, whose length limit tells the two forms apart: 4 bytes for standard
 * text, 3 for the VM's. Malformed input never stops a conversion; it is replaced and counted, and
 * reading goes on.
 */
#include "engine/host/jni/ModifiedUtf8.h"

#include <cstdint>

namespace engine::jni {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Also used for single surrogates, which standard UTF-8 would not allow. U+FFFD comes out as EF BF
// BD.
void putThreeBytes(std::string& out, char32_t unit) {
    out += static_cast<char>(0xE0 | (unit >> 12));
    out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (unit & 0x3F));
}

// One UTF-16 unit (or U+0000) in the VM's form.
void putModifiedUnit(std::string& out, char32_t unit) {
    // Zero is kept out of the one-byte branch on purpose: it falls to the two-byte form below and
    // gives C0 80.
    if (unit != 0 && unit < 0x80) {
        out += static_cast<char>(unit);
    } else if (unit < 0x800) {
        out += static_cast<char>(0xC0 | (unit >> 6));
        out += static_cast<char>(0x80 | (unit & 0x3F));
    } else {
        putThreeBytes(out, unit);
    }
}

void putUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        putThreeBytes(out, cp);
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Reads one sequence of at most `maxLength` bytes at `pos`; false (with `pos` past the first byte) when
// it is malformed. Surrogates are let through for the caller to judge.
bool readSequence(std::string_view s, size_t& pos, size_t maxLength, char32_t& cp) {
    // `pos` must be inside `s`; both callers test that before calling.
    const auto lead = static_cast<unsigned char>(s[pos]);
    size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        cp = lead;
        ++pos;
        return true;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, min = 0x10000;
    }
    // A length of 0 means a stray continuation byte or a lead of F8 and above. Stepping over just
    // one byte lets reading resume soon: E2 82 followed by "A" gives two failures, and then the
    // "A" is read intact.
    if (length == 0 || length > maxLength || pos + length > s.size()) {
        ++pos;
        return false;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(s[pos + i]);
        if (!isContinuation(c)) {
            ++pos;
            return false;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // The VM's C0 80 is the one overlong form allowed, and only on the way back.
    const bool vmNul = maxLength == 3 && length == 2 && cp == 0;
    // `min` catches overlong forms: C1 81 decodes to 0x41, which is below 0x80.
    if ((cp < min && !vmNul) || cp > 0x10FFFF) {
        ++pos;
        return false;
    }
    pos += length;
    return true;
}

bool isHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

std::string toModifiedUtf8(std::string_view utf8, size_t* replaced) {
    std::string out;
    out.reserve(utf8.size() + utf8.size() / 4);
    size_t bad = 0;
    size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp = 0;
        // An encoded surrogate is read as one whole sequence, so its three bytes yield a single
        // U+FFFD.
        if (!readSequence(utf8, pos, 4, cp) || (cp >= 0xD800 && cp <= 0xDFFF)) {
            ++bad;
            cp = kReplacement;
        }
        if (cp >= 0x10000) {
            // U+1F600 leaves v = 0xF600, which splits into D83D and DE00 and is written as ED A0
            // BD ED B8 80.
            const char32_t v = cp - 0x10000;
            putThreeBytes(out, 0xD800 | (v >> 10));
            putThreeBytes(out, 0xDC00 | (v & 0x3FF));
        } else {
            putModifiedUnit(out, cp);
        }
    }
    if (replaced) *replaced = bad;
    return out;
}

std::string fromModifiedUtf8(std::string_view modified, size_t* replaced) {
    std::string out;
    out.reserve(modified.size());
    size_t bad = 0;
    size_t pos = 0;
    while (pos < modified.size()) {
        char32_t unit = 0;
        if (!readSequence(modified, pos, 3, unit)) {
            ++bad;
            putUtf8(out, kReplacement);
            continue;
        }
        if (isHighSurrogate(unit)) {
            // Looks ahead with a separate cursor. If no low surrogate follows, `pos` has not moved
            // and the next sequence is read again on its own.
            size_t next = pos;
            char32_t low = 0;
            if (next < modified.size() && readSequence(modified, next, 3, low) && isLowSurrogate(low)) {
                pos = next;
                // D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
                putUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
            ++bad;
            unit = kReplacement;
        } else if (isLowSurrogate(unit)) {
            ++bad;
            unit = kReplacement;
        }
        putUtf8(out, unit);
    }
    if (replaced) *replaced = bad;
    return out;
}

}  // namespace engine::jni
