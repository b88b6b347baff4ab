/*
 * Collects alerts through a handler that captures this object, so nested instances must end in
 * reverse order of creation for each to restore the right handler.
 */
#include "engine/testing/RecordingAlerts.h"

namespace engine::testing {

RecordingAlerts::RecordingAlerts() : previous_(getAlertHandler()) {
    setAlertHandler([this](const std::string& title, const std::string& message) {
        alerts_.push_back({title, message});
    });
}

RecordingAlerts::~RecordingAlerts() {
    setAlertHandler(previous_);
}

bool RecordingAlerts::sawMessageContaining(const std::string& text) const {
    for (const Alert& a : alerts_)
        if (a.message.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace engine::testing
