#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/duvovo-assets/Manifest.h"

namespace tools::assets {

/// \brief Makes short placeholder sounds: 16-bit mono PCM, and the WAV file around it.
class SoundSynth {
public:
    static constexpr int kSampleRate = 22050;

    /// \brief The samples for a sound entry (deterministic: the same entry gives the same samples).
    static std::vector<int16_t> synthesize(const SoundEntry& sound, int sampleRate = kSampleRate);
    /// \brief A complete RIFF/WAVE file holding mono 16-bit PCM.
    static std::string encodeWav(const std::vector<int16_t>& samples, int sampleRate = kSampleRate);
};

}  // namespace tools::assets
