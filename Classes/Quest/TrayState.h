#pragma once

/// \brief Whether the quest's weapon tray is pulled up or shut.
enum TrayState : int {
    kTrayStateOpen = 0,
    kTrayStateClosed = 1,
};
