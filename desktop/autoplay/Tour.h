#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DesktopOptions;
class DesktopBackendHost;

namespace autoplay {

/// \brief The screens and popups the tour (`--autoplay --tour`) must photograph, in the player's
/// order. A screen joins the list when it lands and the tour's way reaches it.
const std::vector<std::string>& tourScreens();

/// \brief The tour's host, set before the host is made: its record `store`, every service answering
/// but the first tuning request and the first purchase, which fail (the connection-lost and the
/// purchase-failed popups); no update asked yet.
void prepareTourOptions(DesktopOptions& options, const std::string& store);
/// \brief The tour's fresh player: a new game object starts with two lives and the regeneration clock
/// at `now`, so the lives run out after two rounds.
void seedTourPlayer(DesktopBackendHost& backend, int64_t now);
/// \brief Rounds the tour plays.
inline constexpr int kTourRounds = 2;

}  // namespace autoplay
