#include "sound/mix_command.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "base/saturate.h"
#include "sound/float_text.h"

namespace tav {
namespace {

constexpr std::string_view stereo_44k = "aformat=sample_rates=44100:channel_layouts=stereo";
constexpr float music_fade_out_secs = 1.5f;
constexpr float effects_level = 1.6f;  // times sfx_volume
// The music goes down over this long before a voice line and back up over this long after it;
// between lines closer than the gap it stays down, so that it does not swell and dip again.
constexpr float duck_down_secs = 0.3f;
constexpr float duck_up_secs = 1.5f;
constexpr float duck_hold_gap_secs = 2.0f;

// ms of delay for a start in seconds, rounded half away from zero.
int64_t delay_ms(float start) {
    return saturate_cast<int64_t>(std::round(start * 1000.0f));
}

// A stretch of voice lines during which the music stays down, in seconds.
struct DuckSpan {
    float start;
    float end;
};

// The clips of a length that is a number, from 0 s on, by start, joined into one span where the
// next begins less than duck_hold_gap_secs after the span ends.
std::vector<DuckSpan> duck_spans(std::span<const VoiceClip> clips) {
    std::vector<DuckSpan> lines;
    for (const VoiceClip& clip : clips) {
        const float start = std::fmax(clip.start, 0.0f);
        const float end = start + std::fmax(clip.secs, 0.0f);
        if (std::isfinite(end)) lines.push_back({start, end});
    }
    std::ranges::sort(lines, {}, &DuckSpan::start);
    std::vector<DuckSpan> spans;
    for (const DuckSpan& line : lines) {
        if (!spans.empty() && line.start - spans.back().end < duck_hold_gap_secs) {
            spans.back().end = std::fmax(spans.back().end, line.end);
        } else {
            spans.push_back(line);
        }
    }
    return spans;
}

// The volume filter that turns the music down to `under_voice` under the voice lines: one ramp per
// span, 1 through it, going from 0 to 1 over the 0.3 s before its start and back over the 1.5 s
// after its end; their sum, held to 0..1, is the share of the way down in decibels, so each ramp
// is an even fade (evaluated per frame, some 23 ms). Empty when nothing is turned down.
std::string ducking_filter(std::span<const VoiceClip> clips, float under_voice) {
    std::string ramps;
    for (const DuckSpan& span : duck_spans(clips)) {
        if (!ramps.empty()) ramps += '+';
        ramps += fmt::format("clip(min((t-{})/{}+1,({}-t)/{}+1),0,1)",
                             shortest_float_text(span.start), shortest_float_text(duck_down_secs),
                             shortest_float_text(span.end), shortest_float_text(duck_up_secs));
    }
    if (ramps.empty() || !(under_voice < 1.0f)) return {};
    // Quoted, as the expression's commas would end the filter.
    return fmt::format(",volume=eval=frame:volume='pow({},clip({},0,1))'",
                       shortest_float_text(std::fmax(under_voice, 0.0f)), ramps);
}

// The voice clips' parts of a graph, inputs 0 to N - 1, ending in [vo]: each delayed to its
// start, padded and cut to the length, and summed at full level. None without clips.
std::vector<std::string> voice_parts(const MixSources& s, std::string_view trim) {
    std::vector<std::string> parts;
    const std::size_t voices = s.clips.size();
    for (std::size_t input = 0; input < voices; ++input) {
        const int64_t ms = delay_ms(s.clips[input].start);
        parts.push_back(
            fmt::format("[{0}:a]{1},adelay={2}|{2},{3}[v{0}]", input, stereo_44k, ms, trim));
    }
    if (voices > 0) {
        std::string labels;
        for (std::size_t i = 0; i < voices; ++i)
            labels += fmt::format("[v{}]", i);
        // The volume undoes amix's division by its input count.
        parts.push_back(
            fmt::format("{0}amix=inputs={1}:duration=longest,volume={1}[vo]", labels, voices));
    }
    return parts;
}

std::string trim_to(float length) {
    return "apad,atrim=0:" + two_decimals(length);
}

}  // namespace

std::string ffmpeg_input_path(const std::string& path) {
    if (std::filesystem::path(path).is_absolute()) return path;
    return "./" + path;
}

std::string mix_filter_graph(const MixSources& s) {
    const std::string trim = trim_to(s.length);
    const std::size_t voices = s.clips.size();
    std::vector<std::string> parts = voice_parts(s, trim);
    std::size_t input = voices;
    std::string final_labels;
    if (s.music) {
        const float fade_out_at = std::fmax(s.length - music_fade_out_secs, 0.0f);
        parts.push_back(fmt::format(
            "[{}:a]{},{},volume={},afade=t=in:d=0.8,afade=t=out:st={}:d=1.5{}[m]", input++,
            stereo_44k, trim, shortest_float_text(s.music_level.gain), two_decimals(fade_out_at),
            ducking_filter(s.clips, s.music_level.under_voice)));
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

std::vector<std::string> loudness_arguments(const MixSources& sources) {
    std::vector<std::string> args = {"-hide_banner", "-nostats", "-nostdin"};
    for (const VoiceClip& clip : sources.clips) {
        args.insert(args.end(), {"-i", ffmpeg_input_path(clip.path)});
    }
    if (sources.music) args.insert(args.end(), {"-i", ffmpeg_input_path(*sources.music)});
    std::vector<std::string> parts = voice_parts(sources, trim_to(sources.length));
    // The meters log every frame only at the verbose level; their summaries come at the end.
    constexpr std::string_view meter = "ebur128@{}=framelog=verbose";
    if (!sources.clips.empty()) {
        parts.push_back(fmt::format("[vo]{}[voices]", fmt::format(meter, "voices")));
    }
    if (sources.music) {
        parts.push_back(fmt::format("[{}:a]{},{}[music]", sources.clips.size(), stereo_44k,
                                    fmt::format(meter, "music")));
    }
    args.insert(args.end(), {"-filter_complex", fmt::format("{}", fmt::join(parts, ";"))});
    if (!sources.clips.empty()) args.insert(args.end(), {"-map", "[voices]"});
    if (sources.music) args.insert(args.end(), {"-map", "[music]"});
    args.insert(args.end(), {"-f", "null", "/dev/null"});
    return args;
}

std::vector<std::string> mix_arguments(const MixSources& sources,
                                       const std::filesystem::path& output) {
    std::vector<std::string> args = {"-y", "-loglevel", "error"};
    for (const VoiceClip& clip : sources.clips) {
        args.insert(args.end(), {"-i", ffmpeg_input_path(clip.path)});
    }
    // The music repeats without end; the graph cuts it.
    if (sources.music)
        args.insert(args.end(), {"-stream_loop", "-1", "-i", ffmpeg_input_path(*sources.music)});
    if (sources.effects)
        args.insert(args.end(), {"-i", ffmpeg_input_path(sources.effects->string())});
    // The output's name need not end in ".wav" (a temporary one does not).
    args.insert(args.end(), {"-filter_complex", mix_filter_graph(sources), "-map", "[out]", "-ar",
                             "44100", "-ac", "2", "-f", "wav", output.string()});
    return args;
}

}  // namespace tav
