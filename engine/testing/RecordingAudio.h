#pragma once
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine::testing {

/// \brief A silent audio backend that writes down every call, in order, for tests to read back.
class RecordingAudio : public AudioBackend {
public:
    /// \brief The kinds of call.
    enum class Kind {
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PreloadEffect,
        UnloadEffect,
        MusicVolume,
        EffectsVolume,
    };

    /// \brief One recorded call. `name` is what the game asked for, `path` what it resolved to.
    struct Call {
        Kind kind = Kind::PlayMusic;
        std::string name;
        std::string path;
        bool loop = false;
        unsigned id = 0;
        float volume = 0.f;

        /// \brief A one-line form for test messages and comparisons, e.g. "playMusic SFX/menuLoop.wav loop".
        std::string describe() const;
    };

    void playMusic(const std::string& path, bool loop) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override { return hasMusic_ && !musicPaused_; }
    unsigned playEffect(const std::string& path, bool loop) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& path) override;
    void unloadEffect(const std::string& path) override;
    void setMusicVolume(float volume) override;
    void setEffectsVolume(float volume) override;

    void playMusicNamed(const std::string& name, const std::string& path, bool loop) override;
    unsigned playEffectNamed(const std::string& name, const std::string& path, bool loop) override;
    void preloadEffectNamed(const std::string& name, const std::string& path) override;
    void unloadEffectNamed(const std::string& name, const std::string& path) override;

    /// \brief Every call so far, oldest first.
    const std::vector<Call>& calls() const { return calls_; }
    /// \brief `describe()` of every call so far.
    std::vector<std::string> describeCalls() const;
    /// \brief The calls of one kind.
    std::vector<Call> callsOf(Kind kind) const;
    /// \brief How many calls of one kind were made.
    size_t count(Kind kind) const;
    /// \brief Names of the effects played, in order.
    std::vector<std::string> effectsPlayed() const;
    /// \brief How many times the effect `name` was played.
    size_t timesPlayed(const std::string& name) const;
    /// \brief Forgets the calls (the playing state stays).
    void clear() { calls_.clear(); }

    /// \brief The name of the music started last, or empty when it was stopped (pausing keeps it).
    const std::string& currentMusic() const { return currentMusic_; }
    /// \brief Whether the current music loops.
    bool isMusicLooping() const { return musicLoop_; }
    /// \brief True while the current music is paused.
    bool isMusicPaused() const { return hasMusic_ && musicPaused_; }
    /// \brief The volumes last set (1 at start).
    float getMusicVolume() const { return musicVolume_; }
    float getEffectsVolume() const { return effectsVolume_; }
    /// \brief Ids of effects still playing: looping ones not stopped yet (one-shot effects end at once here).
    const std::set<unsigned>& loopingEffects() const { return looping_; }

private:
    std::vector<Call> calls_;
    std::string currentMusic_;
    bool hasMusic_ = false, musicPaused_ = false, musicLoop_ = false;
    float musicVolume_ = 1.f, effectsVolume_ = 1.f;
    unsigned nextId_ = 0;
    std::set<unsigned> looping_;
};

}  // namespace engine::testing
