/*
 * Drives a headless game session frame by frame: play alternates the caller's step with
 * afterFrame, which advances the finger, checks the time limits, refreshes the drivers matching
 * the running scene and lets them act. Drivers call back into the same object to touch, take
 * screenshots, set deadlines and end the run. Both failure and normal completion go through
 * finish, which reports the player record and sets the flag that stops the loop. begin belongs
 * before play, because it settles the random seed and whether a screenshot folder is available.
 */
#include "desktop/DesktopAutoplay.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "desktop/DesktopBackendHost.h"
#include "desktop/DesktopHost.h"
#include "desktop/DesktopValue.h"
#include "desktop/autoplay/Driver.h"
#include "desktop/autoplay/Tour.h"
#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

namespace {
constexpr const char* kGrandTotalKey = "grandTotalScore";
}  // namespace

DesktopAutoplay::DesktopAutoplay(Settings settings, DesktopHost& host, Shooter shoot)
    : settings_(std::move(settings)),
      host_(host),
      shooter_(std::move(shoot)),
      drivers_(autoplay::makeDrivers()) {
    // A round count of 0 or -3 becomes 1.
    if (settings_.rounds < 1) settings_.rounds = 1;
    // shoot joins folder and file name directly, so "shots" has to become "shots/". An empty
    // string is left alone because it means no screenshots.
    if (!settings_.shotsDir.empty() && settings_.shotsDir.back() != '/') settings_.shotsDir += '/';
}

// Defined here, where Driver.h is included, because destroying the unique_ptr members needs the
// complete Driver type that the header only forward-declares.
DesktopAutoplay::~DesktopAutoplay() = default;

// ---- the loop ------------------------------------------------------------------------------------

void DesktopAutoplay::begin() {
    // After the delegate's own seeding, so a seeded run draws the same sequence whatever the time.
    if (settings_.seeded) srand48(settings_.seed);
    if (!settings_.shotsDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(settings_.shotsDir, ec);
        if (ec) {
            ENGINE_LOG_ERROR("autoplay: cannot make the screenshot folder %s (%s); no screenshots this run",
                             settings_.shotsDir.c_str(), ec.message().c_str());
            // shoot tests for an empty folder, so the run carries on without pictures.
            settings_.shotsDir.clear();
        }
    }
}

bool DesktopAutoplay::play(const std::function<bool()>& stepFrame) {
    while (!finished_) {
        if (!stepFrame()) {
            fail("the program stopped before the last round was over");
            break;
        }
        afterFrame();
    }
    return !failed_;
}

void DesktopAutoplay::afterFrame() {
    ++frame_;
    if (finished_) return;
    finger_.run(frame_);
    if (frame_ > settings_.maxFrames) {
        fail(engine::stringFormat("gave up after %lld frames", static_cast<long long>(settings_.maxFrames)));
        return;
    }
    // A wait of 60 frames set at frame 100 has deadline 160. This test comes before the scene
    // check, so the screen must be recognised by frame 160; at 161 the run fails.
    if (awaited_ && frame_ > awaited_->deadline) {
        fail(awaited_->why);
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    // sceneSeen_ forces the first look even if the director's count still equals the initial 0.
    if (!sceneSeen_ || director->getSceneChanges() != sceneChanges_) {
        sceneSeen_ = true;
        sceneChanges_ = director->getSceneChanges();
        screenChanged(director->getRunningScene());
    }
    for (autoplay::Driver* driver : onScreen_) {
        // A driver may end the run from inside play, so finished_ is tested before the next one is
        // asked.
        if (finished_ || driver->play(*this)) break;
    }
}

void DesktopAutoplay::screenChanged(engine::Scene* shown) {
    // Cleared before the fade test, so no driver plays during a fade; the list is filled again at
    // a later counted scene change.
    onScreen_.clear();
    // Mid-fade nothing is worth a picture or a touch.
    if (!shown || dynamic_cast<engine::TransitionFade*>(shown)) return;
    for (const auto& driver : drivers_) {
        if (!driver->recognise(shown, *this)) continue;
        onScreen_.push_back(driver.get());
        if (awaited_ && awaited_->screen == driver->name()) awaited_.reset();
    }
}

// Replaces any earlier wait. Only screenChanged clears it, so a screen that is already up does not
// satisfy the wait by itself.
void DesktopAutoplay::awaitScreen(const std::string& screen, int frames, const std::string& why) {
    awaited_ = Awaited{screen, frame_ + frames, why};
}

// ---- the report and the end ----------------------------------------------------------------------

void DesktopAutoplay::say(const std::string& line) {
    lines_.push_back(line);
    if (settings_.print) settings_.print(line);
}

void DesktopAutoplay::shoot(const std::string& screen) {
    // Noted before the folder test and the write, so the tour check counts this screen even when
    // no picture results.
    screensShown_.push_back(screen);
    if (settings_.shotsDir.empty() || !shooter_) return;
    // The number is used up even if the write fails: after a failed 02 the next picture is 03.
    const std::string name = engine::stringFormat("%02d-%s.png", ++shotNumber_, screen.c_str());
    const std::string path = settings_.shotsDir + name;
    if (!shooter_(path)) {
        ENGINE_LOG_ERROR("autoplay: the screenshot %s could not be written", path.c_str());
        return;
    }
    shots_.push_back(path);
    // By name only: a seeded run prints the same lines whichever folder it writes to.
    say("autoplay: screenshot " + name);
}

int DesktopAutoplay::getCount(const std::string& what) const {
    auto it = counts_.find(what);
    return it == counts_.end() ? 0 : it->second;
}

void DesktopAutoplay::fail(const std::string& why) {
    // Set before finish runs, so finish skips the tour check and keeps this reason.
    failed_ = true;
    failure_ = why;
    say("autoplay: stopped: " + why);
    finish();
}

bool DesktopAutoplay::hasShot(const std::string& screen) const {
    return std::find(screensShown_.begin(), screensShown_.end(), screen) != screensShown_.end();
}

void DesktopAutoplay::finish() {
    if (finished_) return;
    if (settings_.tour && !failed_) {
        std::string missing;
        for (const std::string& screen : autoplay::tourScreens())
            if (!hasShot(screen)) missing += (missing.empty() ? "" : ", ") + screen;
        if (!missing.empty()) {
            failed_ = true;
            failure_ = "the tour could not reach: " + missing;
            say("autoplay: stopped: " + failure_);
        } else {
            say("autoplay: the tour saw every screen");
        }
    }
    finished_ = true;
    awaited_.reset();
    // Let go of anything still held, so the game does not keep a finger on the screen.
    finger_.letGo();
    const DesktopBackendHost& backend = host_.backend();
    const std::vector<std::string> record = backend.recordLines();
    say(engine::stringFormat("autoplay: player record of profile \"%s\", %zu keys:",
                             host_.options().profile().c_str(), record.size()));
    for (const std::string& line : record) say("  " + line);
    const auto& fields = backend.gameObjectFields();
    auto total = fields.find(kGrandTotalKey);
    say(total == fields.end() ? std::string("autoplay: the record holds no grand total")
                              : "autoplay: grand total " + total->second.displayText());
}

std::string DesktopAutoplay::freshShotsDir(const std::string& dataDir) {
    namespace fs = std::filesystem;
    std::string base = dataDir;
    if (!base.empty() && base.back() != '/') base += '/';
    base += "autoplay/";
    std::error_code ec;
    fs::create_directories(base, ec);
    if (ec) {
        ENGINE_LOG_ERROR("autoplay: cannot make %s (%s)", base.c_str(), ec.message().c_str());
        return {};
    }
    // With run-001 and run-002 present this returns run-003. The padding is only a minimum width,
    // so 1000 gives run-1000.
    for (int n = 1; n < 100000; ++n) {
        const std::string dir = base + engine::stringFormat("run-%03d", n);
        // create_directory is false for a folder that was there already: that run is someone else's.
        if (fs::create_directory(dir, ec)) return dir + "/";
        if (ec) {
            ENGINE_LOG_ERROR("autoplay: cannot make %s (%s)", dir.c_str(), ec.message().c_str());
            return {};
        }
    }
    ENGINE_LOG_ERROR("autoplay: %s is full of runs; clear it out", base.c_str());
    return {};
}
