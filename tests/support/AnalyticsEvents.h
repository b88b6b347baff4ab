#pragma once
// The economy events the game reports while a test runs, caught instead of going to any sink.

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "Online/AnalyticsManager.h"

namespace test_support {

/// One reported event: its kind, its detail and its amount.
struct AnalyticsEvent {
    eventType kind;
    std::string detail;
    int amount;
    bool operator==(const AnalyticsEvent& o) const {
        return kind == o.kind && detail == o.detail && amount == o.amount;
    }
};

/// The events reported while alive, oldest first (a list like any other: clear it, count it, compare
/// it); the sink goes when it does.
class AnalyticsEvents : public std::vector<AnalyticsEvent> {
public:
    AnalyticsEvents() {
        AnalyticsManager::getInstance()->setEventSink([this](eventType kind, const std::string&,
                                                             const std::string&, const std::string& detail,
                                                             int amount) {
            push_back({kind, detail, amount});
        });
    }
    ~AnalyticsEvents() { AnalyticsManager::getInstance()->setEventSink({}); }
    AnalyticsEvents(const AnalyticsEvents&) = delete;
    AnalyticsEvents& operator=(const AnalyticsEvents&) = delete;

    /// How many of the events are of `kind`.
    size_t countOf(eventType kind) const {
        size_t n = 0;
        for (const AnalyticsEvent& e : *this) n += e.kind == kind;
        return n;
    }
};

inline void PrintTo(const AnalyticsEvent& e, std::ostream* os) {
    *os << "{" << static_cast<int>(e.kind) << ", " << e.detail << ", " << e.amount << "}";
}

}  // namespace test_support
