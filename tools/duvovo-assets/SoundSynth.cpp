/*
 * Generates sounds from formulas in three stages: render fills a buffer of doubles at arbitrary
 * loudness, synthesize fades and scales it to 16-bit samples, and encodeWav puts a header around
 * them. The noise source and filter state are created afresh for each sound, so results don't
 * depend on what was made before. The same sample rate has to be given to synthesize and
 * encodeWav, or the pitch and length change on playback.
 */
#include "tools/duvovo-assets/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace tools::assets {

namespace {

constexpr double kTau = 6.283185307179586;

// Fixed-seed noise so regenerating a sound never changes its bytes.
class Noise {
public:
    // One xorshift step. A nonzero state never becomes zero, and dividing by 2^31 then subtracting
    // 1 maps it to between -1 and 1.
    double next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_ = 0x2545F491u;
};

void render(const SoundEntry& s, std::vector<double>& out, int rate) {
    const size_t n = out.size();
    const double f = s.pitch;
    const double dur = static_cast<double>(n) / rate;
    Noise noise;
    // Both carry over from one sample to the next, so samples must be computed in order.
    double phase = 0.0, low = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = 0.0;
        switch (s.kind) {
            case SoundKind::Click:
                v = 0.6 * noise.next() * std::exp(-t / 0.006) + std::sin(kTau * f * t) * std::exp(-t / 0.015);
                break;
            case SoundKind::Chime: {
                // Decay is tied to the sound's length, so a chime of any duration has dropped to
                // about 4% (e^-3.3) by its end.
                const double decay = std::exp(-t / (0.3 * dur));
                v = (std::sin(kTau * f * t) + 0.5 * std::sin(kTau * f * 2.0 * t) +
                     0.25 * std::sin(kTau * f * 3.01 * t) * std::exp(-t / (0.1 * dur))) *
                    decay;
                break;
            }
            case SoundKind::Whoosh: {
                // Noise through a one-pole low-pass whose cutoff sweeps up, in a rise-and-fall envelope.
                const double cutoff = f * (0.5 + 2.5 * t / dur);
                // Converts the cutoff to a smoothing factor between 0 and 1; a higher cutoff lets
                // low follow the noise more closely.
                const double k = 1.0 - std::exp(-kTau * cutoff / rate);
                low += k * (noise.next() - low);
                const double env = std::sin(3.141592653589793 * t / dur);
                v = low * env * env;
                break;
            }
            case SoundKind::Boom: {
                // Pitch falls from 2f at the start towards 0.5f.
                const double freq = f * (0.5 + 1.5 * std::exp(-t / (0.15 * dur)));
                // Phase is summed step by step because the frequency changes; sin(kTau * freq * t)
                // would bend the pitch wrongly.
                phase += kTau * freq / rate;
                const double k = 1.0 - std::exp(-kTau * 300.0 / rate);
                low += k * (noise.next() - low);
                v = (std::sin(phase) + 0.8 * low) * std::exp(-t / (0.3 * dur));
                break;
            }
            case SoundKind::Tone:
                v = std::sin(kTau * f * t);
                break;
            case SoundKind::MusicLoop: {
                // A plucked pentatonic riff over a root note; each note dies out before the next one,
                // so the end of the loop meets its start without a click.
                static const int kRiff[] = {0, 7, 12, 7, 3, 7, 10, 7, 0, 5, 12, 5, 3, 7, 15, 12};
                constexpr double kNote = 0.25;
                // Notes last a quarter second and the riff has 16, so it repeats every 4 seconds:
                // t = 4.25 is note 17, which plays entry 1.
                const size_t note = static_cast<size_t>(t / kNote);
                const double nt = t - static_cast<double>(note) * kNote;
                // Riff entries are semitones above the root: 12 doubles f, 7 gives about 1.5f.
                const double nf = f * std::pow(2.0, kRiff[note % 16] / 12.0);
                // A 5 ms attack avoids a step at the note's start, and release brings it to zero
                // over the last 10 ms.
                const double pluck = std::min(1.0, nt / 0.005) * std::exp(-nt / 0.08);
                const double release = std::clamp((kNote - nt) / 0.01, 0.0, 1.0);
                // The bass restarts every four notes, one second, at half the root frequency.
                const double bar = std::fmod(t, 4 * kNote);
                const double bass = std::sin(kTau * f * 0.5 * bar) * std::exp(-bar / 0.4) *
                                    std::clamp((4 * kNote - bar) / 0.01, 0.0, 1.0);
                v = (std::sin(kTau * nf * nt) + 0.3 * std::sin(kTau * 2.0 * nf * nt)) * pluck * release +
                    0.5 * bass;
                break;
            }
        }
        out[i] = v;
    }
}

}  // namespace

std::vector<int16_t> SoundSynth::synthesize(const SoundEntry& s, int rate) {
    // Written as a negated comparison so that a NaN duration is rejected too.
    if (rate <= 0 || !(s.duration > 0.0)) return {};
    const size_t n = std::max<size_t>(1, static_cast<size_t>(std::lround(s.duration * rate)));
    std::vector<double> wave(n);
    render(s, wave, rate);
    // Short fades at both ends keep every placeholder free of start/stop clicks.
    const size_t fade = std::min(n / 2, static_cast<size_t>(rate / 500));
    for (size_t i = 0; i < fade; ++i) {
        const double k = static_cast<double>(i) / fade;
        wave[i] *= k;
        wave[n - 1 - i] *= k;
    }
    double peak = 0.0;
    for (double v : wave) peak = std::max(peak, std::fabs(v));
    // Measured after the fades, so the loudest sample lands at volume * 32767. A silent wave gets
    // gain 0 instead of a division by zero.
    const double gain = peak > 0.0 ? s.volume * 32767.0 / peak : 0.0;
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) {
        out[i] = static_cast<int16_t>(std::clamp(std::lround(wave[i] * gain), -32767L, 32767L));
    }
    return out;
}

// Bytes are emitted low byte first by shifting, so the file is the same on any host.
std::string SoundSynth::encodeWav(const std::vector<int16_t>& samples, int rate) {
    std::string out;
    auto u32 = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&out](uint16_t v) {
        out += static_cast<char>(v & 0xFF);
        out += static_cast<char>(v >> 8);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out += "RIFF";
    // RIFF counts the bytes after this field: 1000 samples give 2000 data bytes, 2036 here and a
    // 2044-byte file.
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(rate));
    // Bytes per second, followed by bytes per sample frame and bits per sample; all three follow
    // from mono 16-bit and must change together.
    u32(static_cast<uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out += "data";
    u32(dataBytes);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return out;
}

}  // namespace tools::assets
