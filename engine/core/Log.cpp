/*
 * Formats printf-style messages and hands them to an installed sink or, without one, to standard
 * error. The level is tested before formatting, so a dropped line costs little. Level and sink are
 * process-wide state.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace engine {

namespace {
LogLevel g_level = LogLevel::Info;
// Built on first call, so code running during static initialisation can already log or install a
// sink.
std::function<void(LogLevel, const std::string&)>& sink() {
    static std::function<void(LogLevel, const std::string&)> s;
    return s;
}
const char* levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        default: return "";
    }
}
std::string vformat(const char* format, va_list args) {
    va_list copy;
    // Measuring consumes a va_list, so it works on a copy and leaves `args` fresh for the second
    // pass.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // Negative means a formatting error and zero an empty result; both give an empty string.
    if (n <= 0) return {};
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    std::vsnprintf(buf.data(), buf.size(), format, args);
    return std::string(buf.data(), static_cast<size_t>(n));
}
}  // namespace

void setLogLevel(LogLevel level) { g_level = level; }
LogLevel getLogLevel() { return g_level; }
void setLogSink(std::function<void(LogLevel, const std::string&)> s) { sink() = std::move(s); }

void log(LogLevel level, const char* format, ...) {
    // A threshold of None silences everything, since the four real levels compare lower.
    if (level < g_level || level == LogLevel::None) return;
    va_list args;
    va_start(args, format);
    std::string line = vformat(format, args);
    va_end(args);
    if (sink()) {
        sink()(level, line);
    } else {
        std::fprintf(stderr, "[%s] %s\n", levelName(level), line.c_str());
    }
}

std::string logSafe(std::string_view text, size_t maxBytes) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    const size_t shown = text.size() > maxBytes ? maxBytes : text.size();
    out.reserve(shown + 8);
    for (size_t i = 0; i < shown; ++i) {
        // Unsigned, or bytes from 0x80 up could turn negative and index outside kHex.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            // A newline becomes \x0a, four characters for one byte, so 64 input bytes can grow to
            // 256 plus the dots.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    if (shown < text.size()) out += "...";
    return out;
}

std::string stringFormat(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string s = vformat(format, args);
    va_end(args);
    return s;
}

}  // namespace engine
