#pragma once
#include <string>
#include <vector>

#include "engine/ui/AlertDialog.h"

namespace engine::testing {

/// \brief Writes down every alert shown while it lives, instead of showing it; puts the previous
/// handler back when destroyed.
class RecordingAlerts {
public:
    /// \brief One alert as the game asked for it.
    struct Alert {
        std::string title;
        std::string message;
    };

    RecordingAlerts();
    ~RecordingAlerts();
    RecordingAlerts(const RecordingAlerts&) = delete;
    RecordingAlerts& operator=(const RecordingAlerts&) = delete;

    /// \brief The alerts so far, oldest first.
    const std::vector<Alert>& alerts() const { return alerts_; }
    /// \brief True when some alert's message contains `text`.
    bool sawMessageContaining(const std::string& text) const;
    void clear() { alerts_.clear(); }

private:
    std::vector<Alert> alerts_;
    AlertHandler previous_;
};

}  // namespace engine::testing
