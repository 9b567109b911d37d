#pragma once

#include <optional>

namespace tav {

// How loud the music plays in a soundtrack, as gains on the music file's own samples.
struct MusicLevel {
    float gain = 1.0f;         // throughout
    float under_voice = 1.0f;  // on top, while a voice clip plays (ducking)
    friend bool operator==(const MusicLevel&, const MusicLevel&) = default;
};

// Where the music sits under a voice clip: this many LU under the voice's integrated loudness.
// Short stretches of music swing a few LU about their integrated loudness, so it keeps a margin
// over the 12 LU that leaves speech clear.
inline constexpr float music_under_voice_lu = 15.0f;

// The loudness the music is matched to when no voice was measured: the mix's own target.
inline constexpr float music_reference_lufs = -16.0f;

// The music matched in loudness to the voices (their integrated loudness, LUFS) with
// the project's music volume as a level under that (0.5 plays it 6 dB under the voice), and ducked
// under each clip to music_under_voice_lu below the voice. Music whose loudness is unknown keeps
// its own level times the volume.
MusicLevel music_level(std::optional<float> music_lufs, std::optional<float> voice_lufs,
                       float music_volume);

}  // namespace tav
