/*
 * Runs the SDL_mixer backend without needing a real sound card. One test names a driver that does
 * not exist and expects the backend to act as a silent player; the other uses SDL's dummy driver
 * with small WAV files written on the spot. Both choose the driver through an environment
 * variable, which has to be set before the backend is built.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <string>

#include "engine/audio/SdlMixerAudioBackend.h"
#include "engine/storage/StorageTestSupport.h"

namespace {

using engine::SdlMixerAudioBackend;
using storage_test::LogCapture;
using storage_test::TempDir;

// Picks SDL's audio driver for the test's lifetime (SDL reads it when the audio subsystem starts).
class AudioDriver {
  public:
    // Must be created before the backend; as a local declared first it is also destroyed last, so
    // the variable is put back after the backend has shut down.
    explicit AudioDriver(const char* name) {
        if (const char* v = ::getenv("SDL_AUDIODRIVER")) {
            saved_ = v;
            had_ = true;
        }
        ::setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver() {
        if (had_) {
            ::setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        } else {
            ::unsetenv("SDL_AUDIODRIVER");
        }
    }

  private:
    std::string saved_;
    // Tells a variable that was set but empty from one that was not set, which the destructor must
    // remove again.
    bool had_ = false;
};

// A short mono 16-bit WAV of a quiet square wave.
std::string wav(double seconds) {
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    std::string out;
    // WAV numbers are little-endian; shifting the bytes out one by one gives that order on any
    // machine.
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<char>(v & 0xff));
        out.push_back(static_cast<char>(v >> 8));
    };
    out += "RIFF";
    // The size of what follows this field: 4 for "WAVE", 24 for the format chunk and 8 for the
    // data header, plus two bytes a sample. Two seconds are 44100 samples, so 88236.
    u32(36 + samples * 2);
    out += "WAVEfmt ";
    u32(16);
    // Format 1 is plain PCM, followed by one channel. The later 2 is the bytes in a frame and 16
    // the bits in a sample.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(samples * 2);
    // Flips between -1024 and 1024 every 50 samples, a tone of about 220 Hz.
    for (uint32_t i = 0; i < samples; ++i) u16((i / 50) % 2 ? 0x0400 : 0xfc00);
    return out;
}

TEST(SdlMixerAudioBackendTest, WithoutADeviceItLogsOnceAndPlaysSilently) {
    AudioDriver driver("no-such-audio-driver");
    LogCapture logs;
    SdlMixerAudioBackend first;
    SdlMixerAudioBackend second;
    EXPECT_FALSE(first.isDeviceOpen());
    EXPECT_FALSE(second.isDeviceOpen());
    size_t warnings = 0;
    for (const std::string& l : logs.lines()) warnings += l.find("no sound device") != std::string::npos;
    // An upper bound, for two backends that both failed to open: the message must not come once
    // for each.
    EXPECT_LE(warnings, 1u);

    // Behaves as the null backend: state is kept, nothing crashes.
    first.playMusic("/nowhere/music.ogg", true);
    EXPECT_TRUE(first.isMusicPlaying());
    first.pauseMusic();
    EXPECT_FALSE(first.isMusicPlaying());
    first.resumeMusic();
    EXPECT_TRUE(first.isMusicPlaying());
    first.stopMusic();
    EXPECT_FALSE(first.isMusicPlaying());
    // Even with no device an effect gets a real handle, since 0 stands for failure.
    EXPECT_NE(first.playEffect("/nowhere/blip.wav", false), 0u);
    first.stopAllEffects();
    first.preloadEffect("/nowhere/blip.wav");
    first.unloadEffect("/nowhere/blip.wav");
    first.setMusicVolume(0.5f);
    first.setEffectsVolume(0.5f);
}

TEST(SdlMixerAudioBackendTest, PlaysMusicAndEffectsOnTheDummyDevice) {
    AudioDriver driver("dummy");
    TempDir dir;
    std::string music = dir.write("loop.wav", wav(2.0));
    std::string blip = dir.write("blip.wav", wav(0.2));
    std::string broken = dir.write("broken.wav", "RIFF....not a wave");

    SdlMixerAudioBackend backend;
    // The dummy driver may be left out of an SDL build, which is no fault of the backend.
    if (!backend.isDeviceOpen()) GTEST_SKIP() << "SDL's dummy audio driver is not available here";

    backend.setMusicVolume(0.f);
    backend.setEffectsVolume(0.f);
    backend.playMusic(music, true);
    EXPECT_TRUE(backend.isMusicPlaying());
    backend.pauseMusic();
    EXPECT_FALSE(backend.isMusicPlaying());
    backend.resumeMusic();
    EXPECT_TRUE(backend.isMusicPlaying());
    backend.stopMusic();
    EXPECT_FALSE(backend.isMusicPlaying());

    backend.preloadEffect(blip);
    unsigned a = backend.playEffect(blip, true);
    unsigned b = backend.playEffect(blip, false);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    backend.stopEffect(a);
    backend.stopEffect(a);                           // twice is harmless
    backend.unloadEffect(blip);                      // stops b and frees the sound
    EXPECT_NE(backend.playEffect(blip, false), 0u);  // decoded again on demand
    backend.stopAllEffects();

    // Started here so that the count below takes in just the three failures: a broken effect, an
    // absent one and broken music.
    LogCapture logs;
    EXPECT_EQ(backend.playEffect(broken, false), 0u);
    EXPECT_EQ(backend.playEffect(dir.file("absent.wav"), false), 0u);
    backend.playMusic(broken, true);
    EXPECT_FALSE(backend.isMusicPlaying());
    EXPECT_EQ(logs.errors().size(), 3u);
}

}  // namespace
