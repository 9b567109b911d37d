#include "sound/sound_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "base/saturate.h"
#include "sound/wav_file.h"

namespace tav {
namespace {

constexpr float rate = static_cast<float>(pcm_sample_rate);
constexpr float two_pi = 6.28318548f;  // 2π and π as 32-bit floats
constexpr float pi = 3.14159274f;
constexpr float shortest_track_secs = 0.5f;
constexpr float loudest_peak = 0.95f;

constexpr std::size_t pop_samples = 5292;  // 0.12 s
constexpr float pop_low_hz = 260.0f;
constexpr float pop_sweep_hz = 700.0f;
constexpr float pop_sweep_decay = 40.0f;  // per second
constexpr float pop_decay = 28.0f;
constexpr float pop_gain = 0.32f;

constexpr std::size_t click_samples = 529;  // about 12 ms
constexpr float click_jitter = 0.2f;        // of the spacing, always late
constexpr float click_decay = 420.0f;
constexpr float click_omega = 13823.0078125f;  // 2π × 2200 Hz in 32-bit float
constexpr float click_tone = 0.4f;
constexpr float click_noise = 0.6f;
constexpr float click_gain = 0.22f;

// Band-pass of the scribble's noise: the two low-passes' rates and the gain, by pen tone.
struct ScribbleFilter {
    float fast;
    float slow;
    float gain;
};
constexpr std::array<ScribbleFilter, 3> scribble_filters{{
    {0.35f, 0.05f, 0.08f},  // marker, brush pen, none
    {0.55f, 0.18f, 0.06f},  // pencil
    {0.75f, 0.08f, 0.09f},  // chalk
}};
constexpr uint8_t chalk_tone = 2;
constexpr float stroke_rhythm_a = 3.1f;  // Hz
constexpr float stroke_rhythm_b = 5.3f;
constexpr float scribble_rise = 0.05f;  // seconds
constexpr float scribble_fall = 0.08f;
constexpr float crackle_above = 0.995f;
constexpr float crackle_gain = 0.25f;

constexpr float whoosh_rate_closed = 0.02f;
constexpr float whoosh_rate_open = 0.25f;
constexpr float whoosh_gain = 0.9f;

// The track's noise: xorshift32.
class Noise {
  public:
    // A value in [-1, 1]. u = x · 2^-32 is taken in 64-bit float, where it is exact and so
    // always below 1 (in 32-bit float the largest x would round up to 1); w = 2u − 1 is then
    // rounded once to 32-bit float for the synthesis.
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        const double u = static_cast<double>(state_) * 0x1p-32;
        return static_cast<float>(2.0 * u - 1.0);
    }

  private:
    uint32_t state_ = 0x12345678;
};

// What a cue writes into: the track and its noise. Each cue adds from sample `start` on, which
// lies inside the track.
struct Synth {
    std::span<float> track;
    Noise& noise;

    // The cue's own samples that fit the track from `start`.
    std::size_t room(std::size_t start, std::size_t wanted) const {
        return std::min(wanted, track.size() - start);
    }

    void add(std::size_t start, const Pop&) {
        float phase = 0.0f;
        for (std::size_t k = 0, end = room(start, pop_samples); k < end; ++k) {
            const float tau = static_cast<float>(k) / rate;
            const float hz = pop_low_hz + pop_sweep_hz * std::exp(-pop_sweep_decay * tau);
            phase += two_pi * hz / rate;
            track[start + k] += std::sin(phase) * std::exp(-pop_decay * tau) * pop_gain;
        }
    }

    void add(std::size_t start, const Clicks& clicks) {
        if (clicks.count == 0) return;
        const float spacing = clicks.len / static_cast<float>(clicks.count);
        for (uint32_t c = 0; c < clicks.count; ++c) {
            const float late = std::fabs(noise.next()) * spacing * click_jitter;
            const float offset = static_cast<float>(c) * spacing + late;
            const auto skip = saturate_cast<std::size_t>(offset * rate);
            // Clicks only move later: once one starts past the track, so do the rest.
            if (skip >= track.size() - start) return;
            const std::size_t at = start + skip;
            for (std::size_t k = 0, end = room(at, click_samples); k < end; ++k) {
                const float w = noise.next();
                const float tau = static_cast<float>(k) / rate;
                const float tone = click_tone * std::sin(click_omega * tau);
                track[at + k] +=
                    std::exp(-click_decay * tau) * (tone + click_noise * w) * click_gain;
            }
        }
    }

    void add(std::size_t start, const Scribble& scribble) {
        const ScribbleFilter filter =
            scribble_filters[scribble.kind < scribble_filters.size() ? scribble.kind : 0];
        const float len = scribble.len;
        float fast = 0.0f;
        float slow = 0.0f;
        const std::size_t wanted = saturate_cast<std::size_t>(len * rate);
        for (std::size_t k = 0, end = room(start, wanted); k < end; ++k) {
            const float w = noise.next();
            const float tau = static_cast<float>(k) / rate;
            const float rhythm =
                std::pow(0.6f * std::fabs(std::sin(two_pi * stroke_rhythm_a * tau)) +
                             0.4f * std::fabs(std::sin(two_pi * stroke_rhythm_b * tau)),
                         1.5f);
            fast += (w - fast) * filter.fast;
            slow += (fast - slow) * filter.slow;
            const float envelope = std::fmin(tau / scribble_rise, 1.0f) *
                                   std::clamp((len - tau) / scribble_fall, 0.0f, 1.0f);
            float value = (fast - slow) * rhythm * envelope * filter.gain * 3.0f;
            if (scribble.kind == chalk_tone && noise.next() > crackle_above) {
                value += noise.next() * crackle_gain;
            }
            track[start + k] += value;
        }
    }

    void add(std::size_t start, const Whoosh& whoosh) {
        const std::size_t length = saturate_cast<std::size_t>(whoosh.len * rate);
        float air = 0.0f;
        for (std::size_t k = 0, end = room(start, length); k < end; ++k) {
            const float w = noise.next();
            const float p = static_cast<float>(k) / static_cast<float>(length);
            const float swell = std::pow(std::sin(pi * p), 1.5f);
            // The low-pass opens as the swell rises.
            air += (w - air) * (whoosh_rate_closed + whoosh_rate_open * swell);
            track[start + k] += swell * air * whoosh.strength * whoosh_gain;
        }
    }
};

}  // namespace

std::size_t effects_track_frames(float length) {
    return saturate_cast<std::size_t>(std::fmax(length, shortest_track_secs) * rate);
}

std::string render_sound_effects(std::span<const TimedCue> cues, float length) {
    std::vector<float> track(effects_track_frames(length), 0.0f);
    Noise noise;
    Synth synth{track, noise};
    for (const TimedCue& cue : cues) {
        const auto start = saturate_cast<std::size_t>(std::fmax(cue.time, 0.0f) * rate);
        if (start >= track.size()) continue;
        std::visit([&](const auto& sound) { synth.add(start, sound); }, cue.cue);
    }

    float peak = 0.0f;
    for (const float sample : track) {
        if (!std::isnan(sample)) peak = std::fmax(peak, std::fabs(sample));
    }
    const float gain = peak > loudest_peak ? loudest_peak / peak : 1.0f;

    std::string pcm(track.size() * pcm_frame_bytes, '\0');
    char* out = pcm.data();
    for (const float sample : track) {
        const auto value =
            saturate_cast<int16_t>(std::clamp(sample * gain, -1.0f, 1.0f) * 32767.0f);
        const auto bits = static_cast<uint16_t>(value);
        for (int channel = 0; channel < 2; ++channel) {
            *out++ = static_cast<char>(bits & 0xff);
            *out++ = static_cast<char>(bits >> 8);
        }
    }
    return pcm;
}

}  // namespace tav
