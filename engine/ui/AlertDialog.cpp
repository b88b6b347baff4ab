#include "engine/ui/AlertDialog.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct AlertState {
    AlertHandler handler;
    bool systemBoxes = false;
};

AlertState& state() {
    static auto* s = new AlertState;  // never destroyed: alerts may come during static teardown
    return *s;
}

}  // namespace

void showAlert(const std::string& message, const std::string& title) {
    AlertState& s = state();
    if (s.handler) {
        // A copy: the handler may replace itself while it runs.
        AlertHandler handler = s.handler;
        handler(title, message);
        return;
    }
    if (s.systemBoxes &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), nullptr) == 0) {
        return;
    }
    ENGINE_LOG_INFO("alert: %s: %s", title.c_str(), message.c_str());
}

void setAlertHandler(AlertHandler handler) {
    state().handler = std::move(handler);
}

AlertHandler getAlertHandler() {
    return state().handler;
}

void setSystemAlertsEnabled(bool enabled) {
    state().systemBoxes = enabled;
}

bool isSystemAlertsEnabled() {
    return state().systemBoxes;
}

}  // namespace engine
