/*
 * Plays nothing: each audio call is appended to one list in order, and the calls that change
 * playback also update a small model of the current music, looping effects and volumes. The plain
 * methods forward to the named ones, so both kinds end up in the same record. The query methods at
 * the end only scan that list, so their answers cover the whole record and not just what is still
 * playing.
 */
#include "engine/testing/RecordingAudio.h"

#include "engine/core/Log.h"

namespace engine::testing {

// Gives one stable line per call for tests to compare: effect "click" played once with id 3 reads
// "playEffect click once #3". The path is left out.
std::string RecordingAudio::Call::describe() const {
    switch (kind) {
        case Kind::PlayMusic:
            return "playMusic " + name + (loop ? " loop" : " once");
        case Kind::StopMusic:
            return "stopMusic";
        case Kind::PauseMusic:
            return "pauseMusic";
        case Kind::ResumeMusic:
            return "resumeMusic";
        case Kind::PlayEffect:
            return "playEffect " + name + (loop ? " loop" : " once") + " #" + std::to_string(id);
        case Kind::StopEffect:
            return "stopEffect #" + std::to_string(id);
        case Kind::StopAllEffects:
            return "stopAllEffects";
        case Kind::PreloadEffect:
            return "preloadEffect " + name;
        case Kind::UnloadEffect:
            return "unloadEffect " + name;
        case Kind::MusicVolume:
            // Two decimals hide float noise: 0.7f reads "musicVolume 0.70".
            return stringFormat("musicVolume %.2f", static_cast<double>(volume));
        case Kind::EffectsVolume:
            return stringFormat("effectsVolume %.2f", static_cast<double>(volume));
    }
    // Reached only when kind holds a value outside the cases above.
    return "?";
}

// The plain forms are what a caller without names reaches; the path stands in for the name.
void RecordingAudio::playMusic(const std::string& path, bool loop) {
    playMusicNamed(path, path, loop);
}
unsigned RecordingAudio::playEffect(const std::string& path, bool loop) {
    return playEffectNamed(path, path, loop);
}
void RecordingAudio::preloadEffect(const std::string& path) {
    preloadEffectNamed(path, path);
}
void RecordingAudio::unloadEffect(const std::string& path) {
    unloadEffectNamed(path, path);
}

void RecordingAudio::playMusicNamed(const std::string& name, const std::string& path, bool loop) {
    calls_.push_back({Kind::PlayMusic, name, path, loop, 0, 0.f});
    // New music replaces the current one without a StopMusic entry, and starts unpaused even if
    // the old one was paused.
    currentMusic_ = name;
    hasMusic_ = true;
    musicPaused_ = false;
    musicLoop_ = loop;
}

void RecordingAudio::stopMusic() {
    calls_.push_back({Kind::StopMusic, {}, {}, false, 0, 0.f});
    currentMusic_.clear();
    hasMusic_ = false;
    musicPaused_ = false;
    musicLoop_ = false;
}

void RecordingAudio::pauseMusic() {
    calls_.push_back({Kind::PauseMusic, {}, {}, false, 0, 0.f});
    // The call is recorded either way, but with no music there is nothing to pause, so the flag
    // stays false.
    if (hasMusic_) musicPaused_ = true;
}

void RecordingAudio::resumeMusic() {
    calls_.push_back({Kind::ResumeMusic, {}, {}, false, 0, 0.f});
    musicPaused_ = false;
}

unsigned RecordingAudio::playEffectNamed(const std::string& name, const std::string& path, bool loop) {
    // Ids start over after the unsigned counter overflows; 0 is skipped, so a returned id is never
    // 0.
    if (++nextId_ == 0) ++nextId_;
    calls_.push_back({Kind::PlayEffect, name, path, loop, nextId_, 0.f});
    // Only looping effects are tracked, since they last until stopped; nothing here marks the end
    // of an effect played once.
    if (loop) looping_.insert(nextId_);
    return nextId_;
}

void RecordingAudio::stopEffect(unsigned id) {
    calls_.push_back({Kind::StopEffect, {}, {}, false, id, 0.f});
    // Erasing an id that is not in the set does nothing, so stopping a one-shot or unknown effect
    // is harmless and still recorded.
    looping_.erase(id);
}

void RecordingAudio::stopAllEffects() {
    calls_.push_back({Kind::StopAllEffects, {}, {}, false, 0, 0.f});
    looping_.clear();
}

void RecordingAudio::preloadEffectNamed(const std::string& name, const std::string& path) {
    calls_.push_back({Kind::PreloadEffect, name, path, false, 0, 0.f});
}

void RecordingAudio::unloadEffectNamed(const std::string& name, const std::string& path) {
    calls_.push_back({Kind::UnloadEffect, name, path, false, 0, 0.f});
}

void RecordingAudio::setMusicVolume(float volume) {
    calls_.push_back({Kind::MusicVolume, {}, {}, false, 0, volume});
    // Kept exactly as passed, with no clamping, so a test can see an out-of-range value.
    musicVolume_ = volume;
}

void RecordingAudio::setEffectsVolume(float volume) {
    calls_.push_back({Kind::EffectsVolume, {}, {}, false, 0, volume});
    effectsVolume_ = volume;
}

std::vector<std::string> RecordingAudio::describeCalls() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const Call& c : calls_) out.push_back(c.describe());
    return out;
}

std::vector<RecordingAudio::Call> RecordingAudio::callsOf(Kind kind) const {
    std::vector<Call> out;
    for (const Call& c : calls_) {
        if (c.kind == kind) out.push_back(c);
    }
    return out;
}

size_t RecordingAudio::count(Kind kind) const {
    size_t n = 0;
    for (const Call& c : calls_) n += c.kind == kind ? 1 : 0;
    return n;
}

std::vector<std::string> RecordingAudio::effectsPlayed() const {
    std::vector<std::string> out;
    for (const Call& c : calls_) {
        if (c.kind == Kind::PlayEffect) out.push_back(c.name);
    }
    return out;
}

size_t RecordingAudio::timesPlayed(const std::string& name) const {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise. Effects played through the plain form are
    // found under their path.
    for (const Call& c : calls_) n += c.kind == Kind::PlayEffect && c.name == name;
    return n;
}

}  // namespace engine::testing
