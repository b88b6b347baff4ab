#pragma once

#include <string>

/// \brief Reports the game's own version: the number the update check compares with the tuning data,
/// and the text stored with the player's cloud record.
class MiscAdapter {
public:
    /// \brief The process-wide adapter, made on first use.
    static MiscAdapter* getInstance();

    /// \brief The build number of this game (15).
    int getGameVersion() const;
    /// \brief The version as players see it ("1.0 (15)").
    std::string getSystemVersion() const;

private:
    MiscAdapter() = default;
};
