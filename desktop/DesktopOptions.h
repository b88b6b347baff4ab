#pragma once

#include <array>
#include <map>
#include <string>
#include <vector>

/// \brief How the desktop host answers: per simulated service an outcome and a delay in frames, the
/// local player profile, where the tuning texts and the record live, and the settings of real
/// services (keys and secrets, never written in the code).
///
/// Read from "desktop.json" in the writable directory (or the file `--desktop-config` names), then the
/// command line, which wins. A file that does not parse or a bad entry is logged and leaves the
/// defaults in place; a bad flag is an error for the caller to report.
///
/// desktop.json:
/// ```
/// {"profile": "default", "offline": false, "forceUpdate": false, "tuningDir": "", "store": "",
///  "facebookName": "", "graphRoot": "http://graph.desktop.invalid/",
///  "backend": "local", "server": "http://127.0.0.1:1337/parse",
///  "services": {"gameData": {"outcome": "success", "delayFrames": 1}, "video": "unavailable"},
///  "secrets": {"parseApplicationId": "...", "parseClientKey": "..."}}
/// ```
class DesktopOptions {
public:
    /// \brief What a simulated service does with a request.
    enum class Outcome {
        /// \brief Answers that it worked.
        Success,
        /// \brief Answers that it failed (backend error, no video to show).
        Failure,
        /// \brief Answers as with no network: whatever needs the server fails.
        Offline,
        /// \brief Never answers (a request lost on the way).
        Silent,
        /// \brief The player backs out (billing only: the purchase sheet is closed without paying).
        Canceled,
    };

    /// \brief The simulated services.
    enum class Service {
        GameData,
        User,
        GameObject,
        Save,
        Leaderboard,
        Facebook,
        Video,
        Interstitial,
        IntroMovie,
        /// \brief Profile pictures under the desktop's picture root.
        Picture,
        /// \brief Purchases with money through the billing service.
        Billing,
    };
    static constexpr int kServiceCount = 11;

    /// \brief One service's behaviour.
    struct Plan {
        Outcome outcome = Outcome::Success;
        /// \brief Frames between the request and the answer (at least 1: never during the call).
        int delayFrames = 1;
    };

    /// \brief Who answers the game's backend calls.
    enum class Backend {
        /// \brief The local store on this machine (the default).
        Local,
        /// \brief A game server speaking the Parse REST API, at `serverUrl()`.
        Parse,
    };

    /// \brief The config file's name inside the writable directory.
    static constexpr const char* kConfigFileName = "desktop.json";
    /// \brief The profile used when none is chosen.
    static constexpr const char* kDefaultProfile = "default";
    /// \brief Where the game fetches profile pictures when nothing else is set: a root that never
    /// reaches the network (".invalid" names no host), answered by the desktop's picture service.
    static constexpr const char* kDefaultGraphRoot = "http://graph.desktop.invalid/";
    /// \brief The game server `scripts/backend start` runs on this machine.
    static constexpr const char* kDefaultServerUrl = "http://127.0.0.1:1337/parse";

    /// \brief Defaults: everything succeeds a frame later, videos after two seconds.
    DesktopOptions();

    /// \brief The whole setup for a run: the config file (the one `--desktop-config` names, else
    /// `writableDir` + "desktop.json"), then the host's flags from `args`, which are removed from it;
    /// other arguments stay for the caller. False with `error` set for a bad flag.
    bool configure(std::vector<std::string>& args, const std::string& writableDir, std::string& error);
    /// \brief Reads a config file; a missing file is fine (true), an unreadable or broken one is logged
    /// and gives false, keeping what was set before.
    bool loadConfigFile(const std::string& path);
    /// \brief Reads config text; `origin` names it in log lines. False when it does not parse; entries
    /// that are wrong on their own are logged and skipped.
    bool loadConfigText(const std::string& text, const std::string& origin);
    /// \brief Takes the host's flags out of `args`; false with `error` set for a bad one.
    bool parseArguments(std::vector<std::string>& args, std::string& error);
    /// \brief The flags this class reads, for the program's --help.
    static std::string usage();

    /// \brief The plan as configured.
    const Plan& plan(Service service) const { return plans_[static_cast<size_t>(service)]; }
    /// \brief Replaces a service's plan; the delay is pinned to 1 … 36000 frames.
    void setPlan(Service service, Plan plan);
    /// \brief The outcome the service gives now: offline mode turns every network service offline.
    Outcome outcome(Service service) const;
    /// \brief Frames between a request to the service and its answer.
    int delayFrames(Service service) const { return plan(service).delayFrames; }

    /// \brief True when every network service answers as with no network.
    bool isOffline() const { return offline_; }
    void setOffline(bool offline) { offline_ = offline; }
    /// \brief True when the delivered tuning data tells this build it must update (the loading screen's
    /// "NEW UPDATE").
    bool isForceUpdate() const { return forceUpdate_; }
    void setForceUpdate(bool force) { forceUpdate_ = force; }
    /// \brief The local player profile played as.
    const std::string& profile() const { return profile_; }
    /// \brief Takes 1 to 64 printable characters; anything else is logged and the profile kept.
    void setProfile(const std::string& profile);
    /// \brief Folder of the seven tuning files; empty: "tuning/" among the resource folders.
    const std::string& tuningDir() const { return tuningDir_; }
    void setTuningDir(const std::string& dir) { tuningDir_ = dir; }
    /// \brief The database file; empty: "duvovo.sqlite" in the writable directory.
    const std::string& storePath() const { return storePath_; }
    void setStorePath(const std::string& path) { storePath_ = path; }
    /// \brief The name a simulated Facebook link gives the player; empty: the profile's name.
    const std::string& facebookName() const { return facebookName_; }
    void setFacebookName(const std::string& name) { facebookName_ = name; }
    /// \brief The Graph API root the game fetches profile pictures from (ends in '/'). Under the
    /// default root the desktop draws the local players' pictures; any other root is the real network.
    const std::string& graphRoot() const { return graphRoot_; }
    /// \brief Takes an http:// or https:// root (a missing final '/' is added); anything else is logged
    /// and the root kept. False when refused.
    bool setGraphRoot(const std::string& root);

    /// \brief Who answers the game's backend calls.
    Backend backend() const { return backend_; }
    void setBackend(Backend backend) { backend_ = backend; }
    /// \brief "local" or "parse".
    static const char* backendName(Backend backend);
    /// \brief The backend of a name; false when unknown.
    static bool backendFromName(const std::string& name, Backend& out);
    /// \brief The game server's root ("http://127.0.0.1:1337/parse", no final '/').
    const std::string& serverUrl() const { return serverUrl_; }
    /// \brief Takes an http:// or https:// root (final '/'s dropped); anything else is logged and the
    /// root kept. False when refused.
    bool setServerUrl(const std::string& url);

    /// \brief A setting of a real service: the environment's DUVOVO_SECRET_<NAME> (upper case) wins over
    /// the config's "secrets" entry; "" when neither is set. Never logged.
    std::string secret(const std::string& name) const;
    /// \brief One line per setting for the log; secrets show only whether they are set.
    std::string describe() const;

    /// \brief The name flags and the config use for a service ("gameData" …).
    static const char* serviceName(Service service);
    /// \brief The service of a name; false when unknown.
    static bool serviceFromName(const std::string& name, Service& out);
    /// \brief The name of an outcome ("success" …).
    static const char* outcomeName(Outcome outcome);
    /// \brief "success", "failure" (also "unavailable"), "offline" (also "no-network"), "silent",
    /// "canceled" (also "cancelled", "cancel"; billing only).
    static bool outcomeFromName(const std::string& name, Outcome& out);
    /// \brief True when `service` can be given `outcome` (a cancellation is billing's alone).
    static bool outcomeFits(Service service, Outcome outcome);

private:
    bool applyServiceSetting(const std::string& setting, bool delay, std::string& error);

    std::array<Plan, kServiceCount> plans_;
    bool offline_ = false;
    bool forceUpdate_ = false;
    std::string profile_ = kDefaultProfile;
    std::string tuningDir_;
    std::string storePath_;
    std::string facebookName_;
    std::string graphRoot_ = kDefaultGraphRoot;
    Backend backend_ = Backend::Local;
    std::string serverUrl_ = kDefaultServerUrl;
    std::map<std::string, std::string> secrets_;
};
