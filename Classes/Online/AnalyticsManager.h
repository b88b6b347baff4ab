#pragma once

#include <array>
#include <functional>
#include <string>

#include "Online/eventType.h"

/// \brief The one place the game reports its economy.
///
/// Reporting never changes the game: `TrackEvent` hands the event to the sink a host or tool attached
/// (the desktop host logs them, tests record them) and otherwise does nothing.
class AnalyticsManager {
public:
    /// \brief One entry of the catalogue of event kinds.
    struct EventInfo {
        eventType kind = kEventCoinSource;
        std::string name;
        std::string category;
    };

    /// \brief Receives every tracked event: kind, its catalogue name and category, then the detail and
    /// amount given by the caller.
    using EventSink = std::function<void(eventType kind, const std::string& name, const std::string& category,
                                         const std::string& detail, int amount)>;

    /// \brief Room in the catalogue; only the first `kEventTypeCount` entries are filled.
    static constexpr int kCatalogueSize = 100;

    /// \brief The process-wide manager, made (with its catalogue) on first use.
    static AnalyticsManager* getInstance();

    /// \brief Reports that `amount` of something moved for the reason `detail`. Kinds outside the
    /// catalogue are logged and dropped.
    void TrackEvent(eventType kind, const std::string& detail, int amount);

    /// \brief The catalogue entry of `kind`; an empty entry for kinds outside 0…`kCatalogueSize` − 1.
    const EventInfo& getEventInfo(eventType kind) const;

    /// \brief Attaches the receiver of every event from now on; an empty function detaches it.
    void setEventSink(EventSink sink);
    /// \brief True when a sink is attached.
    bool hasEventSink() const { return static_cast<bool>(sink_); }

private:
    AnalyticsManager();
    void initEventCatalogue();

    std::array<EventInfo, kCatalogueSize> catalogue_;
    EventSink sink_;
};
