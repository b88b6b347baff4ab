#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

/// \brief Severity of a log line.
enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, None = 4 };

/// \brief Writes one formatted line at `level` (printf-style) when the level is enabled.
void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
/// \brief Lines below this level are dropped (default Info).
void setLogLevel(LogLevel level);
LogLevel getLogLevel();
/// \brief Receives every line that passes the level instead of standard error; empty restores it.
void setLogSink(std::function<void(LogLevel, const std::string&)> sink);
/// \brief printf-style formatting into a string.
std::string stringFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// \brief Text from outside (a host's answer, an id, a web body) made fit for a log line: printable
/// ASCII stays, a quote or backslash and every other byte become \xNN, and more than `maxBytes` of it
/// are cut with "...". What it returns can neither break a line nor pass for another entry.
std::string logSafe(std::string_view text, size_t maxBytes = 64);

}  // namespace engine

#define ENGINE_LOG_DEBUG(...) ::engine::log(::engine::LogLevel::Debug, __VA_ARGS__)
#define ENGINE_LOG_INFO(...) ::engine::log(::engine::LogLevel::Info, __VA_ARGS__)
#define ENGINE_LOG_WARN(...) ::engine::log(::engine::LogLevel::Warning, __VA_ARGS__)
#define ENGINE_LOG_ERROR(...) ::engine::log(::engine::LogLevel::Error, __VA_ARGS__)
