#include "ai/composer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "base/saturate.h"
#include "model/setting_limits.h"
#include "sound/wav_file.h"

namespace tav {
namespace {

constexpr double rate = pcm_sample_rate;
constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
constexpr float loudest = 0.85f;

// sin(2π × cycles), reduced to one cycle in 64-bit first, so a long phase keeps its precision.
float cycle_sin(double cycles) {
    return std::sin(two_pi * static_cast<float>(cycles - std::floor(cycles)));
}

double note_hz(int note) {
    return 440.0 * std::exp2((note - 69) / 12.0);
}

int third_interval(int root, MusicKey key) {
    static constexpr std::array<int, 10> major{4, 4, 3, 4, 3, 4, 4, 4, 4, 3};
    static constexpr std::array<int, 10> minor{3, 4, 4, 4, 4, 3, 4, 3, 4, 4};
    if (root < 0 || root >= 10) return 4;
    return key == MusicKey::major ? major[root] : minor[root];
}

// The pitches of one bar, worked out once instead of for every sample.
struct BarNotes {
    std::array<double, 6> pad_hz{};    // each chord note an octave down, at both detunes
    std::array<double, 6> pluck_hz{};  // root, third, fifth; then an octave up
    double bass_hz = 0.0;
};

BarNotes bar_notes(const MusicMood& mood, int root) {
    const int n = mood.base_note + root;
    const std::array<int, 3> chord{n, n + third_interval(root, mood.key), n + 7};
    BarNotes notes;
    for (std::size_t j = 0; j < 3; ++j) {
        notes.pad_hz[2 * j] = note_hz(chord[j] - 12) * 0.9985;
        notes.pad_hz[2 * j + 1] = note_hz(chord[j] - 12) * 1.0015;
        notes.pluck_hz[j] = note_hz(chord[j]);
        notes.pluck_hz[j + 3] = note_hz(chord[j] + 12);
    }
    notes.bass_hz = note_hz(n - 24);
    return notes;
}

// 32-bit xorshift; values from -1 to just under 1.
struct Noise {
    uint32_t state = 0x9E3779B9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state / 4294967296.0 * 2.0 - 1.0);
    }
};

}  // namespace

const MusicMood& music_mood(std::string_view name) {
    for (const MusicMood& mood : music_moods) {
        if (mood.name == name) return mood;
    }
    return music_moods[0];
}

std::optional<int> composer_bpm(std::string_view model, std::string_view mood) {
    if (model != "composer") return std::nullopt;
    return music_mood(mood).bpm;
}

float composer_length(float secs) {
    return std::fmin(std::fmax(secs, music_length_range.least), music_length_range.most);
}

std::string compose_music(const MusicMood& mood, float secs) {
    const double length = composer_length(secs);
    const auto frames = static_cast<std::size_t>(length * rate);
    std::vector<float> left(frames, 0.0f);
    std::vector<float> right(frames, 0.0f);

    const double beat = 60.0 / mood.bpm;
    const double bar = 4.0 * beat;
    const double step = beat / mood.pluck_steps_per_beat;
    const double half_beat = 0.5 * beat;
    std::array<BarNotes, 4> bars;
    for (std::size_t k = 0; k < bars.size(); ++k)
        bars[k] = bar_notes(mood, mood.chord_roots[k]);
    static constexpr std::array<double, 3> pad_offsets{0.0, 0.13, 0.26};
    const float pad_smoothing = 0.04f * mood.tone + 0.02f;
    const float pad_gain = 0.05f * mood.pad_level;
    const bool boom = !mood.drums && mood.key == MusicKey::minor;

    Noise noise;
    float pad = 0.0f;      // the pad filter
    float hat_low = 0.0f;  // the hi-hat's noise filter
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = composer_time(i);

        const double bar_index = std::floor(t / bar);
        const auto in_bar = static_cast<float>((t - bar_index * bar) / bar);
        const BarNotes& notes = bars[static_cast<std::size_t>(bar_index) % 4];

        float voices = 0.0f;
        for (std::size_t j = 0; j < 6; ++j) {
            // 64-bit, as a 32-bit phase of thousands of cycles keeps too little of its fraction.
            const double phase = notes.pad_hz[j] * t + pad_offsets[j / 2];
            const auto u = static_cast<float>(phase - std::floor(phase));
            voices += 0.5f * std::sin(two_pi * u) + 0.5f * (2.0f * u - 1.0f);
        }
        const float bar_secs = in_bar * static_cast<float>(bar);
        const float squared = in_bar * in_bar;
        const float envelope = (1.0f - 0.3f * squared * squared) * std::min(bar_secs / 0.6f, 1.0f);
        pad += (envelope * voices - pad) * pad_smoothing;
        const float pad_out = pad * pad_gain;

        const double step_index = std::floor(t / step);
        const double w = t - step_index * step;
        const auto s = static_cast<std::size_t>(step_index);
        const std::size_t chord_note = s % 3;
        const double pluck_hz = notes.pluck_hz[chord_note + ((s / 3) % 2 == 1 ? 3 : 0)];
        const float pluck =
            (cycle_sin(2.0 * pluck_hz * w) * 0.3f * mood.tone + cycle_sin(pluck_hz * w)) *
            std::exp(-9.0f * static_cast<float>(w)) * 0.12f;
        const float pan = (static_cast<float>(chord_note) - 1.0f) * 0.3f;

        const double beat_index = std::floor(t / beat);
        const double z = t - beat_index * beat;
        const auto zf = static_cast<float>(z);
        const auto b = static_cast<std::size_t>(beat_index);
        const float bass = cycle_sin(notes.bass_hz * z) * std::exp(-3.0f * zf) * 0.22f;

        float drums = 0.0f;
        if (mood.drums) {
            if (b % 2 == 0) {
                const float sweep = 80.0f * std::exp(-30.0f * zf) + 50.0f;
                drums = std::sin(two_pi * sweep * zf) * std::exp(-18.0f * zf) * 0.45f;
            } else {
                drums = std::exp(-22.0f * zf) * noise.next() * 0.12f;
            }
            const auto v = static_cast<float>(t - std::floor(t / half_beat) * half_beat);
            const float x = noise.next();
            hat_low += (x - hat_low) * 0.6f;
            drums += std::exp(-60.0f * v) * (x - hat_low) * 0.08f;
        } else if (boom && b % 8 == 0) {
            drums = std::sin(two_pi * 45.0f * zf) * std::exp(-4.0f * zf) * 0.35f;
        }

        const auto fade =
            static_cast<float>(std::min(t, 1.0) * std::clamp((length - t) * 0.5, 0.0, 1.0));
        const float shared = pad_out + bass + drums;
        left[i] = ((1.0f - pan) * pluck + shared) * fade;
        right[i] = ((1.0f + pan) * pluck + shared) * fade;
    }

    float peak = 0.0f;
    for (const std::vector<float>* channel : {&left, &right}) {
        for (const float sample : *channel) {
            if (!std::isnan(sample)) peak = std::max(peak, std::fabs(sample));
        }
    }
    const float gain = loudest / std::max(peak, 0.000001f);

    std::string pcm(frames * pcm_frame_bytes, '\0');
    char* out = pcm.data();
    for (std::size_t i = 0; i < frames; ++i) {
        for (const float sample : {left[i], right[i]}) {
            const auto value =
                saturate_cast<int16_t>(std::clamp(sample * gain, -1.0f, 1.0f) * 32767.0f);
            const auto bits = static_cast<uint16_t>(value);
            *out++ = static_cast<char>(bits & 0xff);
            *out++ = static_cast<char>(bits >> 8);
        }
    }
    return pcm;
}

}  // namespace tav
