#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "sound/music_level.h"

namespace tav {

// One voice clip of the soundtrack: where it starts and how long it plays (seconds, as the
// narration schedule has them) and its audio file.
struct VoiceClip {
    float start = 0.0f;
    float secs = 0.0f;
    std::string path = {};
    friend bool operator==(const VoiceClip&, const VoiceClip&) = default;
};

// What one ffmpeg run mixes into a soundtrack of `length` seconds.
struct MixSources {
    float length = 0.0f;
    std::vector<VoiceClip> clips = {};
    std::optional<std::string> music = {};  // looped, faded, and ducked under the voices
    float music_volume = 0.0f;
    MusicLevel music_level = {};  // from the measured loudness, once a mix is made
    std::optional<std::filesystem::path> effects = {};  // the effects track's file, once written
    float sfx_volume = 0.0f;
};

// ffmpeg's filter graph for the sources: inputs numbered clips first, then the music, then the
// effects track. Every branch is made 44.1 kHz stereo, padded and cut to the length; clips are
// delayed to their starts and summed at full level; the music takes its level's gain, is faded in
// over 0.8 s and out over the last 1.5 s, and while each clip plays is turned down by the level's
// ducking gain, going down over the 0.3 s before the clip and back up over the 1.5 s after it, and
// staying down between clips less than 2 s apart; the branches are summed, brought to -16 LUFS
// (true peak -1.5 dBTP, range 11 LU) and resampled. The result is [out].
std::string mix_filter_graph(const MixSources& sources);

// A path as an ffmpeg input: one that is not absolute starts with "./", so ffmpeg never takes it
// for an option or a protocol ("http:...").
std::string ffmpeg_input_path(const std::string& path);

// The arguments after "ffmpeg" that measure the loudness of the voices, placed and summed as the
// mix places them, and of one pass of the music, each made 44.1 kHz stereo, with EBU R128 meters
// named "voices" and "music" (integrated_loudness reads them from ffmpeg's log). Nothing is
// written. The sources need clips or music.
std::vector<std::string> loudness_arguments(const MixSources& sources);

// The arguments after "ffmpeg" that write the mix as WAV to `output`, its inputs as
// ffmpeg_input_path gives them.
std::vector<std::string> mix_arguments(const MixSources& sources,
                                       const std::filesystem::path& output);

}  // namespace tav
