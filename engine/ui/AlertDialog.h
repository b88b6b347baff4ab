#pragma once
// Blocking messages to the player ("no connection", "purchase failed").

#include <functional>
#include <string>

namespace engine {

/// \brief Shows an alert; receives the title first, then the message.
using AlertHandler = std::function<void(const std::string& title, const std::string& message)>;

/// \brief Shows `message` under `title` through the installed handler; with none, a modal system box
/// when the desktop turned those on (and a display is there), otherwise a log line.
void showAlert(const std::string& message, const std::string& title);
/// \brief Replaces who shows alerts (tests record them); an empty function restores the default.
void setAlertHandler(AlertHandler handler);
/// \brief The handler installed now (empty for the default).
AlertHandler getAlertHandler();
/// \brief Lets the default show modal system message boxes; the desktop host turns this on.
void setSystemAlertsEnabled(bool enabled);
bool isSystemAlertsEnabled();

}  // namespace engine
