#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "sound/sound_cues.h"

namespace tav {

// The effects track: every cue synthesised from noise and sine waves and summed, in list order,
// into one mono track of `length` seconds (at least half a second) at pcm_sample_rate. A cue
// starts at its time (a negative time at 0) and is cut where the track ends: samples past the end
// are neither computed nor drawn from the noise, so the work never exceeds the track. A track
// louder than 0.95 is scaled down to that peak. Given as 16-bit PCM with the sample on both
// channels, ready for write_pcm_wav; the same cues and length always give the same bytes.
//
// One xorshift32 generator (seeded 0x12345678) feeds every cue of a track, in order. The
// synthesis runs in 32-bit floats (single-precision sin, exp and pow). Allocates the float track
// and the PCM, nothing per sample.
std::string render_sound_effects(std::span<const TimedCue> cues, float length);

// The frames of the track render_sound_effects makes for that length.
std::size_t effects_track_frames(float length);

}  // namespace tav
