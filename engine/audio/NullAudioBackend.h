#pragma once
#include "engine/audio/AudioBackend.h"

namespace engine {

/// \brief Plays nothing, but keeps track of whether music would be playing and hands out effect ids,
/// so the game behaves the same with no sound device.
class NullAudioBackend : public AudioBackend {
public:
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
    bool hasMusic_ = false;
    bool paused_ = false;
    unsigned nextEffect_ = 0;
};

}  // namespace engine
