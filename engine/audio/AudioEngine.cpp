/*
 * Turns sound names into full paths and hands them to whichever backend is installed. The play and
 * preload calls go through `resolve`, which logs a failure and returns an empty path; the caller
 * then gives up before reaching the backend. Stop, pause and resume are passed straight on.
 * Volumes are clamped and stored here before being forwarded, so the getters answer without asking
 * the backend. The constructor and `setBackend` both guarantee a non-null backend, which is why
 * the other methods use it unchecked.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/storage/FileUtils.h"

namespace engine {

namespace {
float clampVolume(float v) {
    // NaN fails both comparisons inside `std::clamp` and would come through unchanged, so it
    // becomes silence first. Otherwise 1.5 gives 1 and -0.2 gives 0.
    if (std::isnan(v)) return 0.f;
    return std::clamp(v, 0.f, 1.f);
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<NullAudioBackend>()) {}
AudioEngine::~AudioEngine() = default;

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    if (backend_) {
        // The outgoing backend is silenced while it still exists; the assignment below destroys
        // it.
        backend_->stopAllEffects();
        backend_->stopMusic();
    }
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    musicVolume_ = 1.f;
    effectsVolume_ = 1.f;
}

std::string AudioEngine::resolve(const std::string& file, const char* what) const {
    if (file.empty()) {
        ENGINE_LOG_ERROR("%s: empty sound name", what);
        return {};
    }
    std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) ENGINE_LOG_ERROR("%s: sound '%s' not found; nothing played", what, file.c_str());
    return path;
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    std::string path = resolve(file, "playBackgroundMusic");
    if (path.empty()) return;
    backend_->playMusicNamed(file, path, loop);
}

void AudioEngine::stopBackgroundMusic(bool) {
    backend_->stopMusic();
}
void AudioEngine::pauseBackgroundMusic() {
    backend_->pauseMusic();
}
void AudioEngine::resumeBackgroundMusic() {
    backend_->resumeMusic();
}
bool AudioEngine::isBackgroundMusicPlaying() const {
    return backend_->isMusicPlaying();
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    std::string path = resolve(file, "playEffect");
    if (path.empty()) return 0;
    return backend_->playEffectNamed(file, path, loop);
}

void AudioEngine::stopEffect(unsigned id) {
    if (id != 0) backend_->stopEffect(id);
}
void AudioEngine::stopAllEffects() {
    backend_->stopAllEffects();
}

void AudioEngine::preloadEffect(const std::string& file) {
    std::string path = resolve(file, "preloadEffect");
    if (!path.empty()) backend_->preloadEffectNamed(file, path);
}

void AudioEngine::unloadEffect(const std::string& file) {
    // Unloading something that is gone is harmless; no need to report it as missing.
    if (file.empty() || !FileUtils::getInstance()->isFileExist(file)) return;
    backend_->unloadEffectNamed(file, FileUtils::getInstance()->fullPathForFilename(file));
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

}  // namespace engine
