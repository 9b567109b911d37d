#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tav {

// One voice clip of the soundtrack: where it starts (seconds) and its audio file.
struct VoiceClip {
    float start = 0.0f;
    std::string path = {};
    friend bool operator==(const VoiceClip&, const VoiceClip&) = default;
};

// What one ffmpeg run mixes into a soundtrack of `length` seconds.
struct MixSources {
    float length = 0.0f;
    std::vector<VoiceClip> clips = {};
    std::optional<std::string> music = {};  // looped, faded, and ducked under the voices
    float music_volume = 0.0f;
    std::optional<std::filesystem::path> effects = {};  // the effects track's file, once written
    float sfx_volume = 0.0f;
};

// ffmpeg's filter graph for the sources: inputs numbered clips first, then the music, then the
// effects track. Every branch is made 44.1 kHz stereo, padded and cut to the length; clips are
// delayed to their starts and summed at full level; the music is faded in over 0.8 s, out over
// the last 1.5 s and pressed down by a compressor keyed on the voices; the branches are summed,
// brought to -16 LUFS (true peak -1.5 dBTP, range 11 LU) and resampled. The result is [out].
std::string mix_filter_graph(const MixSources& sources);

// The arguments after "ffmpeg" that write the mix as WAV to `output`. Input paths that are not
// absolute start with "./", so ffmpeg never takes one for an option or a protocol ("http:...").
std::vector<std::string> mix_arguments(const MixSources& sources,
                                       const std::filesystem::path& output);

}  // namespace tav
