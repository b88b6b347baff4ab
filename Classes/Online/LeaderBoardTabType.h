#pragma once

/// \brief Which list a leaderboard row belongs to; it also picks the row's background.
enum LeaderBoardTabType : int {
    /// \brief A row of the Facebook friends board.
    kLeaderBoardTabFriends = 0,
    /// \brief A row of the board of all players.
    kLeaderBoardTabGlobal = 1,
    /// \brief The player's own row ("Me"), shown apart from the lists.
    kLeaderBoardTabPlayer = 2,
};
