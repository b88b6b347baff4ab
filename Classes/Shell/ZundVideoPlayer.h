#pragma once

#include <string>

/// \brief The intro movie's player: asks the host to play a movie and hears when one has ended.
///
/// One per process (`sharedVideoPlayer`, never destroyed). This base does nothing; the host's player,
/// `ZundVideoPlayerJni`, is the one the game uses. When the host reports that a movie ended, the game
/// hears the notification "videoFinishedCallback"; nothing waits for it.
class ZundVideoPlayer {
public:
    /// \brief The notification posted when the host says a movie has ended.
    static constexpr const char* kVideoFinishedNotification = "videoFinishedCallback";

    /// \brief The process-wide player (the host's), made on first use.
    static ZundVideoPlayer* sharedVideoPlayer();

    virtual ~ZundVideoPlayer() = default;
    /// \brief Plays the movie `name` (with `extension`) over the game; this base does nothing.
    virtual void playVideo(const std::string& name, const std::string& extension);
    /// \brief Hears that a movie ended; this base does nothing.
    virtual void videoFinishedCallback();

protected:
    ZundVideoPlayer() = default;
};
