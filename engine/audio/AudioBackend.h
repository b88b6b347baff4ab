#pragma once
#include <string>

namespace engine {

/// \brief What plays sound: one music stream and any number of short effects.
///
/// Paths are full paths already resolved by `AudioEngine`. The `...Named` forms also carry the name the
/// game asked for; backends that do not care keep the defaults, which drop it. A backend starts with
/// both volumes at 1.
class AudioBackend {
public:
    /// \brief Releases whatever the backend holds.
    virtual ~AudioBackend() = default;

    /// \brief Starts the music at `path` (replacing any), once or looping.
    virtual void playMusic(const std::string& path, bool loop) = 0;
    /// \brief Stops the music and forgets it.
    virtual void stopMusic() = 0;
    /// \brief Holds the music where it is.
    virtual void pauseMusic() = 0;
    /// \brief Continues paused music.
    virtual void resumeMusic() = 0;
    /// \brief True while music plays (not while paused or stopped).
    virtual bool isMusicPlaying() const = 0;
    /// \brief Starts an effect; returns its id (0 when nothing plays).
    virtual unsigned playEffect(const std::string& path, bool loop) = 0;
    /// \brief Stops one effect by the id `playEffect` gave.
    virtual void stopEffect(unsigned id) = 0;
    /// \brief Stops every effect.
    virtual void stopAllEffects() = 0;
    /// \brief Decodes an effect ahead of its first use.
    virtual void preloadEffect(const std::string& path) = 0;
    /// \brief Frees a preloaded or played effect.
    virtual void unloadEffect(const std::string& path) = 0;
    /// \brief Volumes from 0 (silent) to 1 (full).
    virtual void setMusicVolume(float volume) = 0;
    /// \brief Volume of every effect, 0..1.
    virtual void setEffectsVolume(float volume) = 0;

    /// \brief `playMusic` with the name the game gave.
    virtual void playMusicNamed(const std::string& name, const std::string& path, bool loop) {
        (void)name;
        playMusic(path, loop);
    }
    /// \brief `playEffect` with the name the game gave.
    virtual unsigned playEffectNamed(const std::string& name, const std::string& path, bool loop) {
        (void)name;
        return playEffect(path, loop);
    }
    /// \brief `preloadEffect` with the name the game gave.
    virtual void preloadEffectNamed(const std::string& name, const std::string& path) {
        (void)name;
        preloadEffect(path);
    }
    /// \brief `unloadEffect` with the name the game gave.
    virtual void unloadEffectNamed(const std::string& name, const std::string& path) {
        (void)name;
        unloadEffect(path);
    }
};

}  // namespace engine
