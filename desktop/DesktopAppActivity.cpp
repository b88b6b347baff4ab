/*
 * Answers the game's calls for videos and interstitials in simulation. A static table ties method
 * names and signatures to handlers, and registering hands that table to the bridge together with
 * this object. Handlers ask the options for an outcome; those that report back do so by posting a
 * native with a delay in frames, not by calling the game from inside its own call.
 */
#include "desktop/DesktopAppActivity.h"

#include "desktop/DesktopDelivery.h"
#include "desktop/HostMethodTable.h"
#include "desktop/DesktopOptions.h"
#include "engine/core/Log.h"
#include "engine/host/HostBridge.h"
#include "engine/host/HostClass.h"
#include "engine/storage/FileUtils.h"

using engine::HostValue;
using Outcome = DesktopOptions::Outcome;
using Service = DesktopOptions::Service;

namespace {
// The game's natives for the two ad networks, spelled once.
constexpr const char* kChartboostDone = "AppActivity.CBVideoCallback";
constexpr const char* kChartboostFailed = "AppActivity.CBVideoCallbackFailed";
constexpr const char* kRevmobDone = "AppActivity.RMVideoCallback";
constexpr const char* kRevmobFailed = "AppActivity.RMVideoFailedCallback";
}  // namespace

const std::vector<DesktopAppActivity::Method>& DesktopAppActivity::methods() {
    using A = DesktopAppActivity;
    // Built once, on the first call, and shared by all instances. Names and signatures are what
    // the game looks methods up by, so odd spellings must stay as they are; "()V" takes nothing
    // and returns nothing, the other form takes one string.
    static const std::vector<Method> kMethods = {
        {"playChartBoostRewardVideo", "()V", &A::playChartBoostRewardVideo},
        {"showChartBoostInterstetial", "()V", &A::showChartBoostInterstetial},
        {"ShowRevMobRewardedVideo", "()V", &A::ShowRevMobRewardedVideo},
        {"openVideo", "(Ljava/lang/String;)V", &A::openVideo},
    };
    return kMethods;
}

// Derived from the method table, so the two lists cannot drift apart.
std::vector<std::pair<std::string, std::string>> DesktopAppActivity::methodKeys() {
    std::vector<std::pair<std::string, std::string>> keys;
    for (const Method& m : methods()) keys.emplace_back(m.name, m.signature);
    return keys;
}

DesktopAppActivity::DesktopAppActivity(const DesktopOptions& options) : options_(options) {}

// The installed class was given this object to call, so it has to leave the bridge before the
// object goes.
DesktopAppActivity::~DesktopAppActivity() {
    unregisterFromBridge();
}

void DesktopAppActivity::registerOnBridge() {
    // Drops this object's earlier registration first, so registering twice does not leave the old
    // class behind when class_ is overwritten.
    unregisterFromBridge();
    class_ = host_table::install(this, kClassName, methods());
}

// Also runs when nothing was registered, with class_ still null.
void DesktopAppActivity::unregisterFromBridge() { host_table::uninstall(class_, kClassName); }

// A silent outcome sends neither native, leaving the game without an answer. Otherwise exactly one
// is posted: with a video delay of 90 frames, success posts doneNative with 90, and any other
// outcome posts failedNative with 1.
void DesktopAppActivity::playRewarded(const char* network, const char* doneNative, const char* failedNative) {
    Outcome outcome = options_.outcome(Service::Video);
    if (outcome == Outcome::Silent) return;
    bool ok = outcome == Outcome::Success;
    ENGINE_LOG_INFO("desktop host: %s rewarded video %s", network, ok ? "playing" : "not available");
    // A missing video is known at once; a played one ends after its running time.
    DesktopDelivery::postNative(ok ? doneNative : failedNative, {},
                                ok ? options_.delayFrames(Service::Video) : 1);
}

HostValue DesktopAppActivity::playChartBoostRewardVideo(const Args&) {
    playRewarded("Chartboost", kChartboostDone, kChartboostFailed);
    return {};
}

HostValue DesktopAppActivity::ShowRevMobRewardedVideo(const Args&) {
    playRewarded("RevMob", kRevmobDone, kRevmobFailed);
    return {};
}

HostValue DesktopAppActivity::showChartBoostInterstetial(const Args&) {
    // The game waits for no answer: an interstitial that cannot be shown simply is not.
    if (options_.outcome(Service::Interstitial) == Outcome::Success) {
        // Counts shown interstitials only; every other outcome, silent included, just logs.
        ++interstitials_;
        ENGINE_LOG_INFO("desktop host: interstitial shown");
    } else {
        ENGINE_LOG_INFO("desktop host: no interstitial available");
    }
    return {};
}

HostValue DesktopAppActivity::openVideo(const Args& args) {
    std::string name = args[0].asString();
    // Recorded before the outcome is looked at, so the list also holds movies that were missing or
    // met with silence.
    movies_.push_back(name);
    Outcome outcome = options_.outcome(Service::IntroMovie);
    if (outcome == Outcome::Silent) return {};
    // The game passes the name without its extension. An empty name is ruled out first, or a file
    // called just ".mp4" would be looked for.
    bool found = !name.empty() && engine::FileUtils::getInstance()->isFileExist(name + ".mp4");
    ENGINE_LOG_INFO("desktop host: movie \"%s\" %s", name.c_str(),
                    found ? "playing" : "not among the resources; it ends at once");
    // The game may not listen for the end of the movie; then nothing is sent.
    if (!engine::HostBridge::getInstance()->hasNative(kVideoFinishedNative)) return {};
    // Only a found movie with a successful outcome takes the full delay; otherwise the end is
    // posted after 1 frame, so a listening game still moves on.
    int delay = found && outcome == Outcome::Success ? options_.delayFrames(Service::IntroMovie) : 1;
    DesktopDelivery::postNative(kVideoFinishedNative, {}, delay);
    return {};
}
