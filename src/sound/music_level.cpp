#include "sound/music_level.h"

#include <algorithm>
#include <cmath>

namespace tav {
namespace {

float db_to_gain(float db) {
    return std::pow(10.0f, db / 20.0f);
}

}  // namespace

MusicLevel music_level(std::optional<float> music_lufs, std::optional<float> voice_lufs,
                       float music_volume) {
    const float volume = std::isfinite(music_volume) ? std::max(music_volume, 0.0f) : 0.0f;
    const float reference = voice_lufs.value_or(music_reference_lufs);
    const float match = music_lufs ? db_to_gain(reference - *music_lufs) : 1.0f;
    // Alone the music plays at the reference times the volume; under a clip at most at the
    // reference less the margin.
    const float ceiling = db_to_gain(-music_under_voice_lu);
    return {.gain = match * volume, .under_voice = volume > ceiling ? ceiling / volume : 1.0f};
}

}  // namespace tav
