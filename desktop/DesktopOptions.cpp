/*
 * Builds the desktop host's settings in three layers, each writing over the one before: the
 * defaults, a JSON file, then command-line flags. configure() runs the last two in that order;
 * with parseArguments() first, the file would win instead. Names from both sources go through the
 * same lookups (serviceFromName, outcomeFromName, backendFromName), but a bad entry in the file is
 * logged and skipped, while a bad flag stops the parse with an error text. Offline mode is kept
 * apart from the per-service plans and is folded in only when outcome() is asked.
 */
#include "desktop/DesktopOptions.h"

#include <json/json.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "engine/core/Log.h"

namespace {

// Indexed by the value of Service, so the order here must follow the enum. The array has
// kServiceCount slots: a missing name would leave a null pointer at the end, which serviceFromName
// would then compare against.
constexpr const char* kServiceNames[DesktopOptions::kServiceCount] = {
    "gameData", "user",         "gameObject", "save",    "leaderboard", "facebook",
    "video",    "interstitial", "introMovie", "picture", "billing",
};

// The longest answer delay a flag or file may ask for: ten minutes of frames.
constexpr int kMaxDelayFrames = 60 * 600;

// Accepts digits only, so "-5", "+5" and "1.5" fail, while "007" gives 7. `out` is written only on
// success.
bool parseFrames(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9) return false;
    // The cast matters: std::isdigit is undefined for a negative char, which a non-ASCII byte can
    // be.
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    // At most nine digits reach this point, and 999999999 still fits a 32-bit int, so atoi cannot
    // overflow.
    int v = std::atoi(text.c_str());
    if (v < 1 || v > kMaxDelayFrames) return false;
    out = v;
    return true;
}

bool isWebRoot(const std::string& root) {
    auto startsWith = [&](const char* scheme) {
        const std::string s(scheme);
        if (root.size() <= s.size()) return false;
        // Only the root's characters are lowered, so the scheme texts passed in must be lower case
        // already.
        for (size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(root[i])) != s[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

// The limit counts bytes, not letters: a name in UTF-8 with two-byte letters reaches it at 32 of
// them.
bool validProfile(const std::string& p) {
    if (p.empty() || p.size() > 64) return false;
    for (char c : p)
        if (std::iscntrl(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

// Services not named here keep Plan's own default, success after one frame. At the 60 frames a
// second that kMaxDelayFrames is reckoned in, 120 frames are two seconds.
DesktopOptions::DesktopOptions() {
    // Ads take a moment to "play"; the movie runs a few seconds over the loading screen.
    plans_[static_cast<size_t>(Service::Video)].delayFrames = 120;
    plans_[static_cast<size_t>(Service::Interstitial)].delayFrames = 60;
    plans_[static_cast<size_t>(Service::IntroMovie)].delayFrames = 180;
    // The player takes a moment over the purchase sheet.
    plans_[static_cast<size_t>(Service::Billing)].delayFrames = 60;
}

// The range check covers a number cast to Service from outside the enum; "?" keeps such a value
// printable.
const char* DesktopOptions::serviceName(Service service) {
    int i = static_cast<int>(service);
    return i >= 0 && i < kServiceCount ? kServiceNames[i] : "?";
}

// The match is exact and case-sensitive: "gamedata" is unknown. `out` keeps its value when nothing
// matches.
bool DesktopOptions::serviceFromName(const std::string& name, Service& out) {
    for (int i = 0; i < kServiceCount; ++i) {
        if (name == kServiceNames[i]) {
            out = static_cast<Service>(i);
            return true;
        }
    }
    return false;
}

const char* DesktopOptions::outcomeName(Outcome outcome) {
    // There is no default case, so a compiler can point out an Outcome added without a name. The
    // "?" after the switch answers for numbers outside the enum.
    switch (outcome) {
        case Outcome::Success:
            return "success";
        case Outcome::Failure:
            return "failure";
        case Outcome::Offline:
            return "offline";
        case Outcome::Silent:
            return "silent";
        case Outcome::Canceled:
            return "canceled";
    }
    return "?";
}

// Several spellings lead to one outcome, so a name does not always come back as it went in:
// "unavailable" is logged as "failure" by outcomeName. `out` is left alone for an unknown name.
bool DesktopOptions::outcomeFromName(const std::string& name, Outcome& out) {
    if (name == "success") {
        out = Outcome::Success;
    } else if (name == "failure" || name == "unavailable") {
        out = Outcome::Failure;
    } else if (name == "offline" || name == "no-network") {
        out = Outcome::Offline;
    } else if (name == "silent") {
        out = Outcome::Silent;
    } else if (name == "canceled" || name == "cancelled" || name == "cancel") {
        out = Outcome::Canceled;
    } else {
        return false;
    }
    return true;
}

// Both the config file and the flags ask this before storing an outcome, because setPlan does not
// check it.
bool DesktopOptions::outcomeFits(Service service, Outcome outcome) {
    return outcome != Outcome::Canceled || service == Service::Billing;
}

// A delay out of range is pulled to the nearest bound, not refused: 0 becomes 1 and 40000 becomes
// 36000. The lower bound keeps an answer from falling due in the same frame as its request.
void DesktopOptions::setPlan(Service service, Plan plan) {
    if (plan.delayFrames < 1) plan.delayFrames = 1;
    if (plan.delayFrames > kMaxDelayFrames) plan.delayFrames = kMaxDelayFrames;
    plans_[static_cast<size_t>(service)] = plan;
}

// Offline mode replaces only Success. A service planned as Failure, Silent or Canceled keeps that
// outcome, so a billing cancellation can still be played with the network off. The stored plan is
// not touched, and setOffline(false) brings the planned outcome back.
DesktopOptions::Outcome DesktopOptions::outcome(Service service) const {
    Outcome o = plan(service).outcome;
    // The movie is a local file: the network does not reach it.
    if (offline_ && service != Service::IntroMovie && o == Outcome::Success) return Outcome::Offline;
    return o;
}

void DesktopOptions::setProfile(const std::string& profile) {
    if (validProfile(profile)) {
        profile_ = profile;
    } else {
        ENGINE_LOG_ERROR(
            "desktop options: profile name \"%s\" refused (1 to 64 printable characters); "
            "keeping \"%s\"",
            profile.c_str(), profile_.c_str());
    }
}

bool DesktopOptions::setGraphRoot(const std::string& root) {
    if (!isWebRoot(root)) {
        ENGINE_LOG_ERROR("desktop options: picture root \"%s\" is not an http(s) address; keeping %s",
                         root.c_str(), graphRoot_.c_str());
        return false;
    }
    // back() needs a non-empty string, which isWebRoot has just made certain. The final '/' is
    // part of what graphRoot() promises.
    graphRoot_ = root.back() == '/' ? root : root + "/";
    return true;
}

const char* DesktopOptions::backendName(Backend backend) {
    return backend == Backend::Parse ? "parse" : "local";
}

// Writes `out` only for a known name, which lets callers pass backend_ itself and keep the old
// choice on failure.
bool DesktopOptions::backendFromName(const std::string& name, Backend& out) {
    if (name == "local") {
        out = Backend::Local;
    } else if (name == "parse") {
        out = Backend::Parse;
    } else {
        return false;
    }
    return true;
}

bool DesktopOptions::setServerUrl(const std::string& url) {
    if (!isWebRoot(url)) {
        ENGINE_LOG_ERROR("desktop options: server \"%s\" is not an http(s) address; keeping %s", url.c_str(),
                         serverUrl_.c_str());
        return false;
    }
    std::string root = url;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    serverUrl_ = root;
    return true;
}

// ---- config file ---------------------------------------------------------------------------------

bool DesktopOptions::loadConfigFile(const std::string& path) {
    // Asking for the file's status first tells an absent file, which is fine, from one that is
    // there but cannot be opened, which is logged.
    struct stat st;
    // No file is the usual case: everything at its default.
    if (::stat(path.c_str(), &st) != 0) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ENGINE_LOG_ERROR("desktop options: cannot open %s; defaults kept", path.c_str());
        return false;
    }
    // An empty file ends up as an empty text, which loadConfigText turns down because it is not a
    // JSON object.
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        ENGINE_LOG_ERROR("desktop options: cannot read %s; defaults kept", path.c_str());
        return false;
    }
    return loadConfigText(text.str(), path);
}

// Nothing is stored until the whole text has parsed, so a broken file changes no setting. After
// that each entry stands alone: a wrong one is logged and the rest still apply, and the result is
// true all the same.
bool DesktopOptions::loadConfigText(const std::string& text, const std::string& origin) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    // A text such as "[1]" can parse and still not be an object. The error text is then empty, and
    // the log line gives its own reason.
    if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) {
        ENGINE_LOG_ERROR("desktop options: %s is not a JSON object (%s); defaults kept", origin.c_str(),
                         errors.empty() ? "top level is not an object" : errors.c_str());
        return false;
    }
    // An absent key and an explicit null both read as null and leave the setting as it is. An
    // empty text is a value and is applied: "store": "" goes back to the default database.
    auto stringMember = [&](const char* key, auto apply) {
        const Json::Value& v = root[key];
        if (v.isNull()) return;
        if (!v.isString()) {
            ENGINE_LOG_ERROR("desktop options: %s: \"%s\" must be a text; ignored", origin.c_str(), key);
            return;
        }
        apply(v.asString());
    };
    // An unknown key only earns a warning, so a misspelt setting shows up in the log without
    // stopping the load. A new top-level entry has to be added to kKnown as well as read below.
    for (const std::string& key : root.getMemberNames()) {
        static const char* const kKnown[] = {"profile", "offline",      "forceUpdate", "tuningDir",
                                             "store",   "facebookName", "graphRoot",   "services",
                                             "secrets", "backend",      "server"};
        bool known = false;
        for (const char* k : kKnown) known = known || key == k;
        if (!known)
            ENGINE_LOG_WARN("desktop options: %s: unknown entry \"%s\" ignored", origin.c_str(), key.c_str());
    }
    stringMember("profile", [&](const std::string& v) { setProfile(v); });
    stringMember("tuningDir", [&](const std::string& v) { tuningDir_ = v; });
    stringMember("store", [&](const std::string& v) { storePath_ = v; });
    stringMember("facebookName", [&](const std::string& v) { facebookName_ = v; });
    stringMember("graphRoot", [&](const std::string& v) { setGraphRoot(v); });
    stringMember("server", [&](const std::string& v) { setServerUrl(v); });
    stringMember("backend", [&](const std::string& v) {
        if (!backendFromName(v, backend_))
            ENGINE_LOG_ERROR("desktop options: %s: backend \"%s\" unknown (local or parse); kept %s",
                             origin.c_str(), v.c_str(), backendName(backend_));
    });
    // Pairs each key with the member it sets. Only true and false count; 0, 1, "true" and even an
    // explicit null are logged and leave the flag alone.
    for (auto [key, flag] :
         {std::pair<const char*, bool*>{"offline", &offline_}, {"forceUpdate", &forceUpdate_}}) {
        if (!root.isMember(key)) continue;
        if (root[key].isBool()) {
            *flag = root[key].asBool();
        } else {
            ENGINE_LOG_ERROR("desktop options: %s: \"%s\" must be true or false; ignored", origin.c_str(),
                             key);
        }
    }

    const Json::Value& services = root["services"];
    if (!services.isNull() && !services.isObject()) {
        ENGINE_LOG_ERROR("desktop options: %s: \"services\" must be an object; ignored", origin.c_str());
    } else if (services.isObject()) {
        // "all" is a word of the command line only; here it is reported as an unknown service.
        for (const std::string& name : services.getMemberNames()) {
            Service service;
            if (!serviceFromName(name, service)) {
                ENGINE_LOG_ERROR("desktop options: %s: unknown service \"%s\" ignored", origin.c_str(),
                                 name.c_str());
                continue;
            }
            const Json::Value& entry = services[name];
            // Starts from the plan in force, so an entry with only an outcome keeps the delay, and
            // one with only a delay keeps the outcome.
            Plan p = plan(service);
            // The short form "video": "offline" and the object form {"outcome": "offline"} both
            // end up as one value here. It stays null when an object names no outcome.
            Json::Value outcome = entry.isString()   ? entry
                                  : entry.isObject() ? entry["outcome"]
                                                     : Json::Value();
            if (!entry.isString() && !entry.isObject()) {
                ENGINE_LOG_ERROR(
                    "desktop options: %s: service \"%s\" must be an outcome or an object; ignored",
                    origin.c_str(), name.c_str());
                continue;
            }
            if (!outcome.isNull()) {
                // The type is tested first, since the later tests need a text. outcomeFromName
                // writes into p.outcome at once, so with "video": "canceled" the value is already
                // there when outcomeFits turns it down.
                if (!outcome.isString() || !outcomeFromName(outcome.asString(), p.outcome) ||
                    !outcomeFits(service, p.outcome)) {
                    ENGINE_LOG_ERROR("desktop options: %s: service \"%s\" has an unknown outcome; kept %s",
                                     origin.c_str(), name.c_str(), outcomeName(plan(service).outcome));
                    // Puts the old outcome back, as p may already hold the one just refused.
                    p.outcome = plan(service).outcome;
                }
            }
            if (entry.isObject() && entry.isMember("delayFrames")) {
                const Json::Value& d = entry["delayFrames"];
                // isInt() comes before asInt(), which throws for a value it cannot convert. A bad
                // delay does not spoil the outcome beside it: for video, {"outcome": "offline",
                // "delayFrames": 0} gives offline after the default 120 frames.
                if (d.isInt() && d.asInt() >= 1 && d.asInt() <= kMaxDelayFrames) {
                    p.delayFrames = d.asInt();
                } else {
                    ENGINE_LOG_ERROR("desktop options: %s: service \"%s\" delayFrames must be 1..%d; kept %d",
                                     origin.c_str(), name.c_str(), kMaxDelayFrames, p.delayFrames);
                }
            }
            setPlan(service, p);
        }
    }

    // Entries are merged by name into what is already there. The log lines carry a secret's name
    // but not its value.
    const Json::Value& secrets = root["secrets"];
    if (secrets.isObject()) {
        for (const std::string& name : secrets.getMemberNames()) {
            if (secrets[name].isString()) {
                secrets_[name] = secrets[name].asString();
            } else {
                ENGINE_LOG_ERROR("desktop options: %s: secret \"%s\" must be a text; ignored", origin.c_str(),
                                 name.c_str());
            }
        }
    } else if (!secrets.isNull()) {
        ENGINE_LOG_ERROR("desktop options: %s: \"secrets\" must be an object; ignored", origin.c_str());
    }
    return true;
}

// ---- command line --------------------------------------------------------------------------------

std::string DesktopOptions::usage() {
    // Written by hand, so a new flag in parseArguments or a new name in kServiceNames needs its
    // line here too.
    return "desktop host:\n"
           "  --offline                  every online service answers as with no network\n"
           "  --force-update             the tuning data tells this build it must update\n"
           "  --outcome SERVICE=OUTCOME  success | failure | offline | silent (never answers), and for\n"
           "                             billing canceled (the player backs out);\n"
           "                             SERVICE: gameData user gameObject save leaderboard facebook\n"
           "                             video interstitial introMovie picture billing, or all\n"
           "  --slow SERVICE=FRAMES      answer that service FRAMES frames after the request\n"
           "  --profile NAME             the local player to play as (default \"default\")\n"
           "  --tuning DIR               folder of the seven tuning files (default: res/tuning)\n"
           "  --store FILE               the record database (default: duvovo.sqlite in the data folder)\n"
           "  --facebook-name NAME       the name a simulated Facebook link gives the player\n"
           "  --graph-root URL           where profile pictures come from (default: the desktop's own,\n"
           "                             drawn for the local players)\n"
           "  --desktop-config FILE      read this instead of desktop.json in the data folder\n"
           "  --backend local|parse      who answers the backend: the local store (default) or a game\n"
           "                             server over its REST API\n"
           "  --server URL               the game server's root (default http://127.0.0.1:1337/parse)\n";
}

// Handles both --outcome and --slow, `delay` telling which. Every check comes before the loop that
// stores, so a refused setting changes no plan, not even for "all".
bool DesktopOptions::applyServiceSetting(const std::string& setting, bool delay, std::string& error) {
    // Both sides must have text: "video", "=offline" and "video=" are refused.
    size_t eq = setting.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 >= setting.size()) {
        error =
            std::string(delay ? "--slow" : "--outcome") + " takes SERVICE=" + (delay ? "FRAMES" : "OUTCOME");
        return false;
    }
    std::string name = setting.substr(0, eq);
    std::string value = setting.substr(eq + 1);
    std::vector<Service> targets;
    if (name == "all") {
        for (int i = 0; i < kServiceCount; ++i) targets.push_back(static_cast<Service>(i));
    } else {
        Service s;
        if (!serviceFromName(name, s)) {
            error = "unknown service \"" + name + "\"";
            return false;
        }
        targets.push_back(s);
    }
    Outcome outcome = Outcome::Success;
    int frames = 1;
    // Only one of the two parsers runs. The other variable keeps its starting value and is not
    // used by the loop below.
    if (delay ? !parseFrames(value, frames) : !outcomeFromName(value, outcome)) {
        error = delay ? "frames must be a whole number from 1 to " + std::to_string(kMaxDelayFrames)
                      : "unknown outcome \"" + value + "\"";
        return false;
    }
    // "all" is judged as GameData, which cannot be canceled, so "all=canceled" is refused as a
    // whole and only "billing=canceled" gets through.
    if (!outcomeFits(targets.size() == 1 ? targets[0] : Service::GameData, outcome) && !delay) {
        error = "only billing can be canceled";
        return false;
    }
    for (Service s : targets) {
        // Only one half of the plan is replaced, so "--outcome video=offline --slow video=30"
        // gives an offline answer after 30 frames, in either order of the flags.
        Plan p = plan(s);
        if (delay) {
            p.delayFrames = frames;
        } else {
            p.outcome = outcome;
        }
        setPlan(s, p);
    }
    return true;
}

// Flags are applied as they are met, so a repeated one takes its last value. On failure `args` is
// untouched, but the settings of the flags before the bad one are already stored.
bool DesktopOptions::parseArguments(std::vector<std::string>& args, std::string& error) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::string inlineValue;
        bool hasInline = false;
        // Splits at the first '=' only: "--outcome=video=offline" becomes the flag "--outcome" and
        // the value "video=offline". An argument without the leading "--" is not split.
        if (flag.rfind("--", 0) == 0) {
            size_t eq = flag.find('=');
            if (eq != std::string::npos) {
                inlineValue = flag.substr(eq + 1);
                flag = flag.substr(0, eq);
                hasInline = true;
            }
        }
        // Takes the text after '=' or else the next argument, whatever it looks like. An inline
        // value may be empty: "--store=" sets an empty path.
        auto value = [&](std::string& out) {
            if (hasInline) {
                out = inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = flag + " needs a value";
                return false;
            }
            // Moves the outer loop's index along, so the value is not read again as a flag or
            // handed back to the caller.
            out = args[++i];
            return true;
        };
        std::string v;
        // A switch takes no value. "--offline=1" matches no branch and stays in the list for the
        // caller.
        if (flag == "--offline" && !hasInline) {
            offline_ = true;
        } else if (flag == "--force-update" && !hasInline) {
            forceUpdate_ = true;
        } else if (flag == "--outcome" || flag == "--slow") {
            if (!value(v) || !applyServiceSetting(v, flag == "--slow", error)) return false;
        } else if (flag == "--profile") {
            if (!value(v)) return false;
            if (!validProfile(v)) {
                error = "--profile takes 1 to 64 printable characters";
                return false;
            }
            profile_ = v;
        } else if (flag == "--tuning") {
            if (!value(v)) return false;
            tuningDir_ = v;
        } else if (flag == "--store") {
            if (!value(v)) return false;
            storePath_ = v;
        } else if (flag == "--facebook-name") {
            if (!value(v)) return false;
            facebookName_ = v;
        } else if (flag == "--graph-root") {
            if (!value(v)) return false;
            // Checked here as well as in the setter so that the caller gets an error to report;
            // the setter alone would only log and keep the old root.
            if (!isWebRoot(v)) {
                error = "--graph-root takes an http:// or https:// address";
                return false;
            }
            setGraphRoot(v);
        } else if (flag == "--backend") {
            if (!value(v)) return false;
            if (!backendFromName(v, backend_)) {
                error = "--backend takes local or parse";
                return false;
            }
        } else if (flag == "--server") {
            if (!value(v)) return false;
            if (!isWebRoot(v)) {
                error = "--server takes an http:// or https:// address";
                return false;
            }
            setServerUrl(v);
        } else if (flag == "--desktop-config") {
            // Read by configure() before the flags; consumed here so the caller does not see it.
            if (!value(v)) return false;
        } else {
            // Passes on the argument as it came in, not `flag`, which may have lost its '=' part.
            rest.push_back(args[i]);
        }
    }
    args = std::move(rest);
    return true;
}

bool DesktopOptions::configure(std::vector<std::string>& args, const std::string& writableDir,
                               std::string& error) {
    // No separator is put between the two, so writableDir has to end in one.
    std::string config = writableDir + kConfigFileName;
    // The file must be known before any flag is applied, hence this first pass over the arguments.
    // When the flag comes more than once, the last one counts. The arguments are only read here;
    // parseArguments removes them.
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--desktop-config") {
            if (i + 1 >= args.size()) {
                error = "--desktop-config needs a value";
                return false;
            }
            config = args[i + 1];
        } else if (args[i].rfind("--desktop-config=", 0) == 0) {
            config = args[i].substr(std::string("--desktop-config=").size());
        }
    }
    // The result is not looked at: a broken file has been logged, and the run goes on with the
    // flags over the defaults.
    loadConfigFile(config);
    return parseArguments(args, error);
}

// ---- settings of real services -------------------------------------------------------------------

std::string DesktopOptions::secret(const std::string& name) const {
    // The name is upper-cased with nothing put between its words: "parseClientKey" is looked up
    // with the ending PARSECLIENTKEY. A variable that exists but is empty still counts as set and
    // hides the config's entry.
    std::string env = "DUVOVO_SECRET_";
    for (char c : name) env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (const char* v = std::getenv(env.c_str())) return v;
    auto it = secrets_.find(name);
    return it == secrets_.end() ? std::string() : it->second;
}

std::string DesktopOptions::describe() const {
    std::string out = "profile \"" + profile_ + "\"" + (offline_ ? ", offline" : "") +
                      (forceUpdate_ ? ", forcing an update" : "") + ", pictures from " + graphRoot_ +
                      ", backend " + backendName(backend_) +
                      (backend_ == Backend::Parse ? " at " + serverUrl_ : "");
    for (int i = 0; i < kServiceCount; ++i) {
        Service s = static_cast<Service>(i);
        // Prints what outcome() gives, not the stored plan, so with --offline a video planned to
        // succeed reads "video offline after 120 frame(s)".
        out += engine::stringFormat("; %s %s after %d frame(s)", kServiceNames[i], outcomeName(outcome(s)),
                                    delayFrames(s));
    }
    for (const auto& [name, value] : secrets_)
        out += "; secret " + name + (value.empty() ? " unset" : " set");
    return out;
}
