#include "sound/mix_command.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <fmt/format.h>

#include "base/saturate.h"
#include "sound/mix_key.h"

namespace tav {
namespace {

constexpr std::string_view stereo_44k = "aformat=sample_rates=44100:channel_layouts=stereo";
constexpr float music_fade_out_secs = 1.5f;
constexpr float effects_level = 1.6f;  // times sfx_volume

// ms of delay for a start in seconds, rounded half away from zero.
int64_t delay_ms(float start) {
    return saturate_cast<int64_t>(std::round(start * 1000.0f));
}

std::string input_path(const std::string& path) {
    if (std::filesystem::path(path).is_absolute()) return path;
    return "./" + path;
}

}  // namespace

std::string mix_filter_graph(const MixSources& s) {
    const std::string trim = "apad,atrim=0:" + two_decimals(s.length);
    const std::size_t voices = s.clips.size();
    std::vector<std::string> parts;
    std::size_t input = 0;
    for (; input < voices; ++input) {
        const int64_t ms = delay_ms(s.clips[input].start);
        parts.push_back(
            fmt::format("[{0}:a]{1},adelay={2}|{2},{3}[v{0}]", input, stereo_44k, ms, trim));
    }
    if (voices > 0) {
        std::string labels;
        for (std::size_t i = 0; i < voices; ++i)
            labels += fmt::format("[v{}]", i);
        // The volume undoes amix's division by its input count.
        parts.push_back(fmt::format(
            "{0}amix=inputs={1}:duration=longest,volume={1},asplit=2[vo][vkey]", labels, voices));
        if (!s.music) parts.emplace_back("[vkey]anullsink");
    }
    std::string final_labels;
    if (s.music) {
        const float fade_out_at = std::fmax(s.length - music_fade_out_secs, 0.0f);
        parts.push_back(fmt::format(
            "[{}:a]{},{},volume={},afade=t=in:d=0.8,afade=t=out:st={}:d=1.5[m0]", input++,
            stereo_44k, trim, two_decimals(s.music_volume), two_decimals(fade_out_at)));
        parts.emplace_back(voices > 0 ? "[m0][vkey]sidechaincompress=threshold=0.02:ratio=9:attack="
                                        "25:release=450:makeup=1[m]"
                                      : "[m0]anull[m]");
        final_labels += "[m]";
    }
    if (voices > 0) final_labels += "[vo]";
    if (s.effects) {
        parts.push_back(fmt::format("[{}:a]{},{},volume={}[fx]", input++, stereo_44k, trim,
                                    two_decimals(s.sfx_volume * effects_level)));
        final_labels += "[fx]";
    }
    const std::size_t branches = (s.music ? 1 : 0) + (voices > 0 ? 1 : 0) + (s.effects ? 1 : 0);
    parts.push_back(
        fmt::format("{0}amix=inputs={1}:duration=longest,volume={1},loudnorm=I=-16:TP=-1.5:LRA=11,"
                    "aresample=44100[out]",
                    final_labels, branches));
    return fmt::format("{}", fmt::join(parts, ";"));
}

std::vector<std::string> mix_arguments(const MixSources& sources,
                                       const std::filesystem::path& output) {
    std::vector<std::string> args = {"-y", "-loglevel", "error"};
    for (const VoiceClip& clip : sources.clips) {
        args.insert(args.end(), {"-i", input_path(clip.path)});
    }
    // The music repeats without end; the graph cuts it.
    if (sources.music)
        args.insert(args.end(), {"-stream_loop", "-1", "-i", input_path(*sources.music)});
    if (sources.effects) args.insert(args.end(), {"-i", input_path(sources.effects->string())});
    // The output's name need not end in ".wav" (a temporary one does not).
    args.insert(args.end(), {"-filter_complex", mix_filter_graph(sources), "-map", "[out]", "-ar",
                             "44100", "-ac", "2", "-f", "wav", output.string()});
    return args;
}

}  // namespace tav
