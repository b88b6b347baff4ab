#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Online/eventType.h"
#include "engine/core/Clock.h"

/// \brief Where the desktop delivers the game's analytics events: one JSON object per line in
/// "analytics.jsonl" in the writable directory.
///
/// A line reads
/// `{"time":1700000000.250000,"kind":0,"name":"CoinSource","category":"Economy","label":"PrimaryGameplay","value":1}`
/// (time from `engine::Clock`, seconds past the epoch). The file is opened for append on the first
/// event and each line goes out in one write, so a kill leaves whole lines behind. Analytics never stop
/// the game: a file that cannot be opened or written is logged once and the events are dropped.
///
/// Main thread only, like the events themselves.
class DesktopAnalyticsSink {
public:
    /// \brief The file's name inside the writable directory.
    static constexpr const char* kFileName = "analytics.jsonl";

    /// \brief A sink writing to `path`; empty: "analytics.jsonl" in the writable directory. Nothing is
    /// opened before the first event.
    explicit DesktopAnalyticsSink(std::string path = std::string());
    /// \brief Detaches from the game's analytics when attached, and closes the file.
    ~DesktopAnalyticsSink();
    DesktopAnalyticsSink(const DesktopAnalyticsSink&) = delete;
    DesktopAnalyticsSink& operator=(const DesktopAnalyticsSink&) = delete;

    /// \brief Receives every event `AnalyticsManager` tracks from now on.
    void attach();
    /// \brief Stops receiving: clears the manager's sink when this one attached it.
    void detach();
    /// \brief True between `attach` and `detach`.
    bool isAttached() const { return attached_; }

    /// \brief Writes one event as one line, stamped with the clock's time now. False when the line
    /// could not be written (only the first failure is logged).
    bool write(eventType kind, const std::string& name, const std::string& category, const std::string& label,
               int value);

    /// \brief The file written.
    const std::string& path() const;
    /// \brief Lines written whole since this sink was made.
    uint64_t linesWritten() const;
    /// \brief True once opening or writing the file has failed.
    bool hasFailed() const;

    /// \brief One event as a JSON line, ending in '\n'.
    static std::string formatLine(const engine::ClockTime& time, int kind, const std::string& name,
                                  const std::string& category, const std::string& label, int value);
    /// \brief `bytes` as a quoted JSON string: quotes, backslashes and control bytes escaped, valid UTF-8
    /// kept as it is, and each byte that is not part of valid UTF-8 turned into U+FFFD.
    static std::string jsonString(const std::string& bytes);

private:
    struct File;
    std::shared_ptr<File> file_;
    bool attached_ = false;
};
