#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/project.h"
#include "model/timing.h"
#include "sound/mix_command.h"
#include "sound/sound_cues.h"

namespace tav {

// The clips of the schedule whose item has a narration with an audio path that names a regular
// file (links followed), in schedule order; a clip that is missing, a folder, a FIFO or a device
// is left out. Each keeps its length in the schedule, which says where the music is ducked.
std::vector<VoiceClip> voice_clips(std::span<const NarrationTiming> schedule,
                                   const Project& project);

// Everything a project's soundtrack is made of, and its cache key.
struct SoundtrackPlan {
    MixSources sources;  // without the effects track's file: it is written only for a new mix
    std::optional<std::vector<TimedCue>> cues;  // with effects on
    std::string key;                            // see mix_key
};

// The plan of the project's soundtrack: the video's length; the music when it is a regular file;
// the voice clips; the effects when they are on, turned up and the project has an item. None
// when there is nothing to mix. Touches no file but to test the inputs.
std::optional<SoundtrackPlan> plan_soundtrack(const Project& project);

// The music's level in a mix of the sources, from its loudness and the voices' as one ffmpeg run
// measures them (loudness_arguments) within the time limit; without a measure (ffmpeg failed, or
// silence) the music keeps its own level times the volume. The sources need music.
MusicLevel measure_music_level(const MixSources& sources, std::chrono::milliseconds time_limit);

// What the mix cache holds for a project's soundtrack, found without running ffmpeg.
enum class SoundtrackState : uint8_t {
    silent,   // nothing to mix
    mixed,    // a current mix is kept
    unmixed,  // mix_soundtrack would run ffmpeg
};
struct SoundtrackLookup {
    SoundtrackState state = SoundtrackState::silent;
    std::filesystem::path mix;  // where the mix is or will be kept; empty when silent
};

// The project's soundtrack as the cache holds it, at the cost of a key and a file check, so that
// a caller who must not wait for ffmpeg can leave the mix to a worker. A mix found counts as used
// (its date moves on, as mix_soundtrack's does).
SoundtrackLookup look_up_soundtrack(const Project& project);

// The project's whole soundtrack as one WAV file (44.1 kHz stereo) from one ffmpeg run, kept in
// mix_cache_dir under the hash of its key, so an unchanged project costs a key and a file check.
// A cached mix counts only when it was made after each clip and the music last changed: one
// recorded again under its old name is mixed again. Before a new mix with music, ffmpeg measures
// the music's loudness and the voices' (loudness_arguments), and the music is set to match them
// (music_level).
// None when there is nothing to mix or the mix failed (the caller goes without sound); ffmpeg's
// own errors go to standard error. A mix fails when ffmpeg exits with an error, leaves an empty
// file, or runs past `time_limit`, when its process group is killed; by default that is the
// soundtrack's length plus two minutes, as ffmpeg mixes many times faster than real time. The
// run that measures the loudness first has the same limit; past it the music goes unmeasured.
//
// ffmpeg writes to a temporary file that is renamed into place only when it succeeds and is
// deleted otherwise, so whatever has the mix's name is whole: a failed mix is tried again next
// time, and two runs mixing the same key at once (an export and the preview) both end with a
// whole file. A new mix trims the cache (evict_mix_cache). Blocks until ffmpeg ends; no lock.
std::optional<std::filesystem::path> mix_soundtrack(
    const Project& project, std::optional<std::chrono::milliseconds> time_limit = {});

}  // namespace tav
