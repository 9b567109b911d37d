#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

enum class MusicKey { major, minor };

// One mood of the built-in composer.
struct MusicMood {
    std::string_view name;
    int base_note = 60;                // MIDI
    std::array<int, 4> chord_roots{};  // of bars 1-4, semitones above the base
    int bpm = 112;
    float pad_level = 0.35f;
    float tone = 0.5f;
    bool drums = false;
    int pluck_steps_per_beat = 4;
    MusicKey key = MusicKey::major;
};

// The composer's moods; the first, Upbeat, also plays every name that is not listed.
inline constexpr std::array<MusicMood, 5> music_moods{{
    {"Upbeat", 60, {0, 7, 9, 5}, 112, 0.35f, 0.5f, true, 4, MusicKey::major},
    {"Calm", 60, {0, 9, 5, 7}, 72, 0.5f, 0.25f, false, 2, MusicKey::major},
    {"Corporate", 62, {9, 5, 0, 7}, 104, 0.35f, 0.45f, true, 4, MusicKey::major},
    {"Playful", 67, {0, 5, 7, 5}, 124, 0.2f, 0.6f, true, 4, MusicKey::major},
    {"Cinematic", 57, {0, 8, 3, 10}, 80, 0.7f, 0.3f, false, 2, MusicKey::minor},
}};

// The mood of that exact name (case counts), else Upbeat.
const MusicMood& music_mood(std::string_view name);

// The composer's tempo for the mood; none unless the model is exactly "composer".
std::optional<int> composer_bpm(std::string_view model, std::string_view mood);

// The length the composer makes for a request: music_length_range, as fmin/fmax clamp (a length
// that is not a number gives 3, infinity 900).
float composer_length(float secs);

// The time of sample i, in 64-bit: a 32-bit time repeats values from 256 s on, and the pluck,
// bass and drums would then go in stairs.
inline double composer_time(std::size_t i) {
    return static_cast<double>(i) / 44100.0;
}

// The mood's music for the requested length as 16-bit stereo PCM at 44.1 kHz (interleaved,
// little-endian), its loudest sample at 0.85 of full scale, faded in over the first second and
// out over the last two.
std::string compose_music(const MusicMood& mood, float secs);

}  // namespace tav
