#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/host/HostValue.h"

namespace engine {
class HostClass;
}

class DesktopOptions;

/// \brief The desktop's activity: the class "AppActivity" on the host bridge, playing rewarded videos,
/// interstitials and the intro movie in simulation.
///
/// A rewarded video "plays" for the video service's delay and then reports completion, or reports
/// that no video is available when the service fails or is offline. An interstitial is only noted (the
/// game expects no answer). The intro movie is looked up among the resources and reported finished
/// after the movie service's delay, if the game listens for that.
///
/// Adding a host method: one line in the method table and its handler.
class DesktopAppActivity {
public:
    /// \brief The host class the game looks its methods up in.
    static constexpr const char* kClassName = "AppActivity";
    /// \brief The native a finished intro movie is reported to (sent only when the game registered it).
    static constexpr const char* kVideoFinishedNative = "AppActivity.videoCallback";

    /// \brief An activity answering as `options` say; they must outlive it.
    explicit DesktopAppActivity(const DesktopOptions& options);
    /// \brief Leaves the bridge if still registered there.
    ~DesktopAppActivity();
    DesktopAppActivity(const DesktopAppActivity&) = delete;
    DesktopAppActivity& operator=(const DesktopAppActivity&) = delete;

    /// \brief Registers the class on the host bridge (replacing any class of that name).
    void registerOnBridge();
    /// \brief Removes the class from the bridge when it is this one.
    void unregisterFromBridge();

    /// \brief Every (method, signature) the class answers, in table order.
    static std::vector<std::pair<std::string, std::string>> methodKeys();

    /// \brief Interstitials shown so far.
    int interstitialsShown() const { return interstitials_; }
    /// \brief Names of the movies asked for, in order.
    const std::vector<std::string>& moviesPlayed() const { return movies_; }

private:
    using Args = std::vector<engine::HostValue>;
    using Handler = engine::HostValue (DesktopAppActivity::*)(const Args&);
    struct Method {
        const char* name;
        const char* signature;
        Handler handler;
    };
    static const std::vector<Method>& methods();

    engine::HostValue playChartBoostRewardVideo(const Args& args);
    engine::HostValue showChartBoostInterstetial(const Args& args);
    engine::HostValue ShowRevMobRewardedVideo(const Args& args);
    engine::HostValue openVideo(const Args& args);

    void playRewarded(const char* network, const char* doneNative, const char* failedNative);

    const DesktopOptions& options_;
    std::shared_ptr<engine::HostClass> class_;
    int interstitials_ = 0;
    std::vector<std::string> movies_;
};
