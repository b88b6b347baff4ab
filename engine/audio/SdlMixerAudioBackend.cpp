#include "engine/audio/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kChannels = 32;
bool g_reportedNoDevice = false;

int mixVolume(float v) {
    // Scales 0..1 to the mixer's integer range, whose maximum is 128: 0.5 gives 64, and 0.3 gives
    // 38.4, rounded to 38.
    return static_cast<int>(std::lround(v * MIX_MAX_VOLUME));
}
}  // namespace

struct SdlMixerAudioBackend::Impl {
    bool open = false;
    NullAudioBackend silent;  // stands in when there is no device
    std::unordered_map<std::string, Mix_Chunk*> chunks;
    // An entry is not cleared when its effect ends by itself, so a non-zero id does not prove that
    // the channel is still sounding.
    std::vector<unsigned> channelIds;  // effect id playing on each channel
    unsigned nextId = 0;
    Mix_Music* music = nullptr;
    int effectsVolume = MIX_MAX_VOLUME;

    // Returns the cached chunk or decodes and caches it. The map owns the chunk, so callers must
    // not free it. A failed decode is not cached, and the next request tries the file again.
    Mix_Chunk* chunkFor(const std::string& path) {
        auto it = chunks.find(path);
        if (it != chunks.end()) return it->second;
        Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
        if (!chunk) {
            ENGINE_LOG_ERROR("cannot decode sound '%s': %s", path.c_str(), Mix_GetError());
            return nullptr;
        }
        chunks.emplace(path, chunk);
        return chunk;
    }

    // Halts playback before freeing and then nulls the pointer, which makes repeated calls
    // harmless and lets the other methods test `music` for presence.
    void freeMusic() {
        if (!music) return;
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
    }
};

SdlMixerAudioBackend::SdlMixerAudioBackend() : impl_(std::make_unique<Impl>()) {
    auto noDevice = [](const char* step) {
        // The flag is process-wide, so creating another backend without a device does not repeat
        // the warning.
        if (g_reportedNoDevice) return;
        g_reportedNoDevice = true;
        ENGINE_LOG_WARN("no sound device (%s: %s); the game plays silently", step, SDL_GetError());
    };
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        noDevice("SDL audio");
        return;
    }
    int wanted = MIX_INIT_OGG | MIX_INIT_MP3;
    // `Mix_Init` returns the formats it has ready, so all wanted bits must be present. A missing
    // format is only logged, since the others can still play.
    if ((Mix_Init(wanted) & wanted) != wanted)
        ENGINE_LOG_WARN("some sound formats are unavailable: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        noDevice("opening the device");
        // Undoes the earlier initialisation here, because the destructor returns at once when
        // `open` is false.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    impl_->open = true;
    Mix_AllocateChannels(kChannels);
    impl_->channelIds.assign(kChannels, 0);
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    if (!impl_->open) return;
    // Channels stop before their chunks are freed, and chunks and music are freed before the
    // device closes and the libraries shut down.
    Mix_HaltChannel(-1);
    impl_->freeMusic();
    for (auto& [path, chunk] : impl_->chunks) Mix_FreeChunk(chunk);
    impl_->chunks.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlMixerAudioBackend::isDeviceOpen() const {
    return impl_->open;
}

void SdlMixerAudioBackend::playMusic(const std::string& path, bool loop) {
    if (!impl_->open) return impl_->silent.playMusic(path, loop);
    // The old music goes before the new file is tried, so a failed load leaves silence, not the
    // previous track.
    impl_->freeMusic();
    // Decide by content, not by the name's extension: art packs (ours included) may hold a WAV under an
    // ".mp3" name.
    if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) impl_->music = Mix_LoadMUS_RW(rw, 1);
    if (!impl_->music) {
        ENGINE_LOG_ERROR("cannot decode music '%s': %s", path.c_str(), Mix_GetError());
        return;
    }
    // The count here is total plays, so 1 means once and -1 means forever. `Mix_PlayChannel` below
    // counts extra repeats instead, where 0 means once.
    if (Mix_PlayMusic(impl_->music, loop ? -1 : 1) != 0) {
        ENGINE_LOG_ERROR("cannot play music '%s': %s", path.c_str(), Mix_GetError());
        impl_->freeMusic();
    }
}

void SdlMixerAudioBackend::stopMusic() {
    if (!impl_->open) return impl_->silent.stopMusic();
    impl_->freeMusic();
}

void SdlMixerAudioBackend::pauseMusic() {
    if (!impl_->open) return impl_->silent.pauseMusic();
    if (impl_->music) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
    if (!impl_->open) return impl_->silent.resumeMusic();
    if (impl_->music) Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
    if (!impl_->open) return impl_->silent.isMusicPlaying();
    // `Mix_PlayingMusic` stays true for paused music, hence the separate pause check.
    return impl_->music && Mix_PlayingMusic() && !Mix_PausedMusic();
}

unsigned SdlMixerAudioBackend::playEffect(const std::string& path, bool loop) {
    if (!impl_->open) return impl_->silent.playEffect(path, loop);
    Mix_Chunk* chunk = impl_->chunkFor(path);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0) {
        // Every channel busy: dropping one blip beats cutting another sound short.
        ENGINE_LOG_DEBUG("no free channel for '%s'", path.c_str());
        return 0;
    }
    Mix_Volume(channel, impl_->effectsVolume);
    if (static_cast<size_t>(channel) >= impl_->channelIds.size()) impl_->channelIds.resize(channel + 1, 0);
    // Skips 0 when the counter wraps, because 0 tells the caller that nothing played: the largest
    // unsigned value is followed by 1.
    if (++impl_->nextId == 0) ++impl_->nextId;
    impl_->channelIds[channel] = impl_->nextId;
    return impl_->nextId;
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    if (!impl_->open || id == 0) return;
    for (size_t ch = 0; ch < impl_->channelIds.size(); ++ch) {
        // A finished effect's channel may already carry a newer one; only that id stops it.
        if (impl_->channelIds[ch] == id) {
            Mix_HaltChannel(static_cast<int>(ch));
            impl_->channelIds[ch] = 0;
        }
    }
}

void SdlMixerAudioBackend::stopAllEffects() {
    if (!impl_->open) return;
    Mix_HaltChannel(-1);
    std::fill(impl_->channelIds.begin(), impl_->channelIds.end(), 0u);
}

void SdlMixerAudioBackend::preloadEffect(const std::string& path) {
    if (!impl_->open) return;
    impl_->chunkFor(path);
}

void SdlMixerAudioBackend::unloadEffect(const std::string& path) {
    if (!impl_->open) return;
    auto it = impl_->chunks.find(path);
    if (it == impl_->chunks.end()) return;
    for (size_t ch = 0; ch < impl_->channelIds.size(); ++ch) {
        // `Mix_GetChunk` reports the chunk last used on a channel even after it has finished, so
        // this may also halt an idle channel, which does no harm.
        if (Mix_GetChunk(static_cast<int>(ch)) == it->second) {
            Mix_HaltChannel(static_cast<int>(ch));
            impl_->channelIds[ch] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    impl_->chunks.erase(it);
}

void SdlMixerAudioBackend::setMusicVolume(float volume) {
    if (!impl_->open) return;
    Mix_VolumeMusic(mixVolume(volume));
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
    if (!impl_->open) return;
    // Kept as well as applied, so that `playEffect` can set the same level on the channel it gets.
    impl_->effectsVolume = mixVolume(volume);
    Mix_Volume(-1, impl_->effectsVolume);
}

}  // namespace engine
