#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::jni {

/// \brief The game's UTF-8 text in the Java VM's string encoding ("modified UTF-8"): U+0000 as the two
/// bytes C0 80, characters beyond U+FFFF as their two UTF-16 surrogates of three bytes each.
///
/// Bytes that are not well-formed UTF-8 (stray continuation bytes, overlong forms, encoded surrogates,
/// values past U+10FFFF, a sequence cut short) each become U+FFFD; `replaced`, when given, counts them.
/// The result never holds a zero byte, so it can go to the VM as a C string.
std::string toModifiedUtf8(std::string_view utf8, size_t* replaced = nullptr);

/// \brief A VM string's modified UTF-8 back in standard UTF-8: C0 80 becomes a real NUL, a surrogate pair
/// one four-byte character. A lone surrogate or a malformed byte (which a VM never produces) becomes
/// U+FFFD, counted in `replaced` when given.
std::string fromModifiedUtf8(std::string_view modified, size_t* replaced = nullptr);

}  // namespace engine::jni
