#pragma once
// What the game tells the analytics while a test runs: every event tracked, in order.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "Online/AnalyticsManager.h"
#include "Online/eventType.h"

namespace test_support {

/// Records the kind, detail and amount of every event tracked while alive, then lets the analytics go.
class AnalyticsLog {
public:
    struct Event {
        eventType kind;
        std::string detail;
        int amount;
        bool operator==(const Event&) const = default;
    };

    AnalyticsLog() {
        AnalyticsManager::getInstance()->setEventSink([this](eventType kind, const std::string&,
                                                             const std::string&, const std::string& detail,
                                                             int amount) {
            events.push_back({kind, detail, amount});
        });
    }
    ~AnalyticsLog() { AnalyticsManager::getInstance()->setEventSink({}); }
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    /// Events of one kind so far.
    size_t count(eventType kind) const {
        size_t n = 0;
        for (const Event& e : events) n += e.kind == kind;
        return n;
    }

    std::vector<Event> events;
};

inline void PrintTo(const AnalyticsLog::Event& e, std::ostream* os) {
    *os << "{" << static_cast<int>(e.kind) << ", " << e.detail << ", " << e.amount << "}";
}

}  // namespace test_support
