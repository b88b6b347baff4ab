#pragma once
#include <functional>
#include <string>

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

}  // namespace engine

#define ENGINE_LOG_DEBUG(...) ::engine::log(::engine::LogLevel::Debug, __VA_ARGS__)
#define ENGINE_LOG_INFO(...) ::engine::log(::engine::LogLevel::Info, __VA_ARGS__)
#define ENGINE_LOG_WARN(...) ::engine::log(::engine::LogLevel::Warning, __VA_ARGS__)
#define ENGINE_LOG_ERROR(...) ::engine::log(::engine::LogLevel::Error, __VA_ARGS__)
