/*
 * Checks generated sounds by measuring their samples, and the WAV encoding by reading its header
 * bytes back. Every kind of sound goes through the same limits on length, loudness and quiet ends,
 * and is synthesized twice to show that the result repeats. Pitch is measured by counting zero
 * crossings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "tools/duvovo-assets/SoundSynth.h"

namespace tools::assets {
namespace {

// WAV numbers are little-endian. Each char is made unsigned first, since a signed one of 0x80 or
// more would spread its sign over the higher bytes; the top byte is widened before the shift so it
// can't overflow int.
uint32_t u32(const std::string& b, size_t at) {
    return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
           static_cast<uint8_t>(b[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
uint16_t u16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

TEST(SoundSynth, EveryKindIsAudibleBoundedAndClickFree) {
    for (SoundKind kind : {SoundKind::Click, SoundKind::Chime, SoundKind::Whoosh, SoundKind::Boom,
                           SoundKind::Tone, SoundKind::MusicLoop}) {
        SoundEntry s;
        s.kind = kind;
        s.duration = kind == SoundKind::MusicLoop ? 2.0 : 0.3;
        s.pitch = kind == SoundKind::Boom ? 70.0 : 660.0;
        s.volume = 0.5;
        auto samples = SoundSynth::synthesize(s);
        const int k = static_cast<int>(kind);
        // Rounded rather than truncated, because a product such as 0.3 times the rate can fall
        // just below a whole number.
        ASSERT_EQ(samples.size(), static_cast<size_t>(std::lround(s.duration * SoundSynth::kSampleRate)))
            << k;
        int peak = 0;
        double energy = 0.0;
        for (int16_t v : samples) {
            peak = std::max(peak, std::abs(static_cast<int>(v)));
            energy += static_cast<double>(v) * v;
        }
        // At volume 0.5 the loudest sample should be 16383.5, and the tolerance of 2 leaves room
        // for rounding.
        EXPECT_NEAR(peak, 0.5 * 32767, 2) << "kind " << k << " is normalised to its volume";
        // The root mean square catches a sound that has one loud peak and is otherwise almost
        // silent.
        EXPECT_GT(std::sqrt(energy / samples.size()), 300.0) << "kind " << k << " is not near-silent";
        EXPECT_LT(std::abs(samples.front()), 200) << "kind " << k << " starts from silence";
        EXPECT_LT(std::abs(samples.back()), 200) << "kind " << k << " ends in silence";
        EXPECT_EQ(samples, SoundSynth::synthesize(s)) << "kind " << k << " is deterministic";
    }
}

TEST(SoundSynth, PitchChangesTheTone) {
    SoundEntry low, high;
    low.kind = high.kind = SoundKind::Tone;
    low.pitch = 220.0;
    high.pitch = 880.0;
    auto crossings = [](const std::vector<int16_t>& s) {
        int n = 0;
        // Zero counts as non-negative, so a sample landing exactly on zero does not add a second
        // crossing.
        for (size_t i = 1; i < s.size(); ++i) n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    };
    // A sine crosses zero twice per cycle: 0.2 s at 220 Hz is ~88 crossings, at 880 Hz ~352.
    EXPECT_NEAR(crossings(SoundSynth::synthesize(low)), 2 * 220 * low.duration, 4);
    EXPECT_NEAR(crossings(SoundSynth::synthesize(high)), 2 * 880 * high.duration, 4);
}

TEST(SoundSynth, ZeroVolumeAndBadRateGiveSilenceNotGarbage) {
    SoundEntry s;
    s.volume = 0.0;
    for (int16_t v : SoundSynth::synthesize(s)) ASSERT_EQ(v, 0);
    // A sample rate of zero gives no samples at all rather than an error.
    EXPECT_TRUE(SoundSynth::synthesize(s, 0).empty());
}

TEST(SoundSynth, WavHeaderDescribesMono16BitPcm) {
    std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32767};
    const std::string wav = SoundSynth::encodeWav(samples, 22050);
    // Five samples of two bytes follow the 44-byte header. The RIFF size leaves out its own first
    // 8 bytes, so it is 46 here, and the byte rate is 22050 samples times 2 bytes.
    ASSERT_EQ(wav.size(), 44u + 10u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(u32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(u32(wav, 16), 16u);
    EXPECT_EQ(u16(wav, 20), 1) << "PCM";
    EXPECT_EQ(u16(wav, 22), 1) << "mono";
    EXPECT_EQ(u32(wav, 24), 22050u);
    EXPECT_EQ(u32(wav, 28), 44100u) << "byte rate";
    EXPECT_EQ(u16(wav, 32), 2) << "block align";
    EXPECT_EQ(u16(wav, 34), 16) << "bits";
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(u32(wav, 40), 10u);
    for (size_t i = 0; i < samples.size(); ++i) {
        // The cast brings the sign back: -1000 is stored as 64536.
        EXPECT_EQ(static_cast<int16_t>(u16(wav, 44 + 2 * i)), samples[i]) << i;
    }
}

}  // namespace
}  // namespace tools::assets
