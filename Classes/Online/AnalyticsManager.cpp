#include "Online/AnalyticsManager.h"

#include <mutex>
#include <new>
#include <utility>

#include "engine/core/Log.h"

namespace {
std::mutex _amMutex;
AnalyticsManager* _amInstance = nullptr;

// Names as the trackers already know them. Kind 5 reuses "LifeSink" and kind 8 (gold) is plain
// "MateriaSource"; dashboards were built on these, so they stay.
constexpr const char* kEventNames[kEventTypeCount] = {
    "CoinSource",
    "CoinSink",
    "LifeSource",
    "LifeSink",
    "RoundStart",
    "LifeSink",
    "MateriaSourceCopper",
    "MateriaSourceSilver",
    "MateriaSource",
    "MateriaSourcePlatinum",
    "MateriaSourceEarth",
    "MateriaSourceFire",
    "MateriaSourceWind",
    "MateriaSourceWater",
    "MateriaSinkCopper",
    "MateriaSinkSilver",
    "MateriaSinkGold",
    "MateriaSinkPlatinum",
    "MateriaSinkEarth",
    "MateriaSinkFire",
    "MateriaSinkWind",
    "MateriaSinkWater",
    "PowerUpSourceMeteor",
    "PowerUpSourceTimeExt",
    "PowerUpSourceChangeColor",
    "PowerUpSourceCross",
    "PowerUpSourceBonusGold",
    "PowerUpSourceRemoveColor",
    "PowerUpSourceDefault",
    "PowerUpSinkMeteor",
    "PowerUpSinkTimeExt",
    "PowerUpSinkChangeColor",
    "PowerUpSinkCross",
    "PowerUpSinkBonusGold",
    "PowerUpSinkRemoveColor",
    "PowerUpSinkDefault",
};
constexpr const char* kEconomy = "Economy";

const AnalyticsManager::EventInfo kNoEvent{};
}  // namespace

AnalyticsManager* AnalyticsManager::getInstance() {
    std::lock_guard<std::mutex> lock(_amMutex);
    // Never destroyed: late reports during shutdown must still find it.
    if (!_amInstance) _amInstance = new (std::nothrow) AnalyticsManager();
    return _amInstance;
}

AnalyticsManager::AnalyticsManager() {
    initEventCatalogue();
}

void AnalyticsManager::initEventCatalogue() {
    for (int i = 0; i < kEventTypeCount; ++i) {
        catalogue_[i].kind = static_cast<eventType>(i);
        catalogue_[i].name = kEventNames[i];
        catalogue_[i].category = kEconomy;
    }
}

const AnalyticsManager::EventInfo& AnalyticsManager::getEventInfo(eventType kind) const {
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= kCatalogueSize) return kNoEvent;
    return catalogue_[index];
}

void AnalyticsManager::TrackEvent(eventType kind, const std::string& detail, int amount) {
    const int index = static_cast<int>(kind);
    if (index < 0 || index >= kEventTypeCount) {
        ENGINE_LOG_ERROR("AnalyticsManager: unknown event kind %d (detail '%s'); dropped", index,
                         detail.c_str());
        return;
    }
    if (!sink_) return;
    const EventInfo& info = catalogue_[index];
    // A copy, so a sink may replace or detach itself while it runs; and whatever it does, the game
    // carries on as if nothing had been reported.
    EventSink sink = sink_;
    try {
        sink(kind, info.name, info.category, detail, amount);
    } catch (...) {
        ENGINE_LOG_ERROR("AnalyticsManager: the event sink failed on '%s' ('%s'); ignored", info.name.c_str(),
                         detail.c_str());
    }
}

void AnalyticsManager::setEventSink(EventSink sink) {
    sink_ = std::move(sink);
}
