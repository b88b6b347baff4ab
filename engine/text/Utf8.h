#pragma once
// UTF-8 <-> code points for text layout; bad bytes never stop a label from showing the rest.

#include <string>

namespace engine {

/// \brief Shown in place of bytes that are not valid UTF-8.
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

/// \brief Decodes UTF-8; each invalid or truncated sequence becomes one U+FFFD.
std::u32string utf8ToCodepoints(const std::string& text);
/// \brief Appends the UTF-8 form of one code point (invalid ones as U+FFFD).
void appendUtf8(std::string& out, char32_t cp);
/// \brief Encodes `count` code points starting at `begin`.
std::string codepointsToUtf8(const char32_t* begin, size_t count);

}  // namespace engine
