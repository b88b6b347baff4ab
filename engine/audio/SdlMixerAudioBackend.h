#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// \brief Sound through SDL_mixer: music streamed, effects decoded once and mixed on free channels.
///
/// When no audio device can be opened (a machine without a sound card, a server) it says so once in
/// the log and from then on behaves like `NullAudioBackend`.
class SdlMixerAudioBackend : public AudioBackend {
public:
    /// \brief Opens the default sound device (or notes that there is none).
    SdlMixerAudioBackend();
    ~SdlMixerAudioBackend() override;
    SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
    SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

    /// \brief True when a device was opened and sound is really heard.
    bool isDeviceOpen() const;

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
