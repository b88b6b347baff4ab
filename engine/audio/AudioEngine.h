#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

/// \brief The sound the game asks for: one background music and short effects, by resource name.
///
/// Names go through `FileUtils::fullPathForFilename`; a missing file is reported there and nothing
/// plays. Volumes are kept here (0..1) and handed to the backend. Without a backend set, nothing is
/// heard (`NullAudioBackend`); the desktop host installs the SDL_mixer one.
class AudioEngine {
public:
    /// \brief The process-wide instance.
    static AudioEngine* getInstance();
    /// \brief Lets the backend go.
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    /// \brief Replaces the backend (null: a silent one). The old backend's sound stops; volumes
    /// go back to 1, as a new backend starts.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    /// \brief The backend in use (never null).
    AudioBackend* getBackend() const { return backend_.get(); }

    /// \brief Starts the music `file`, replacing any; `loop` repeats it forever.
    void playBackgroundMusic(const std::string& file, bool loop = false);
    /// \brief Stops the music (`releaseData` is accepted for old callers; music is always freed).
    void stopBackgroundMusic(bool releaseData = false);
    /// \brief Holds the music where it is (the application went to the background).
    void pauseBackgroundMusic();
    /// \brief Continues paused music.
    void resumeBackgroundMusic();
    /// \brief True while the music plays (not paused, not stopped).
    bool isBackgroundMusicPlaying() const;

    /// \brief Plays the effect `file`; returns its id, or 0 when the file is missing.
    unsigned playEffect(const std::string& file, bool loop = false);
    /// \brief Stops one effect by the id `playEffect` returned (0 is ignored).
    void stopEffect(unsigned id);
    /// \brief Stops every effect.
    void stopAllEffects();
    /// \brief Loads an effect so its first play starts at once.
    void preloadEffect(const std::string& file);
    /// \brief Frees a loaded effect.
    void unloadEffect(const std::string& file);

    /// \brief Music volume, clamped to 0..1.
    void setBackgroundMusicVolume(float volume);
    /// \brief The music volume last set (1 at start).
    float getBackgroundMusicVolume() const { return musicVolume_; }
    /// \brief Volume of every effect, clamped to 0..1.
    void setEffectsVolume(float volume);
    /// \brief The effects volume last set (1 at start).
    float getEffectsVolume() const { return effectsVolume_; }

private:
    AudioEngine();
    std::string resolve(const std::string& file, const char* what) const;

    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1.f;
    float effectsVolume_ = 1.f;
};

}  // namespace engine
