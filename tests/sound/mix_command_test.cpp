/*
 * Checks the ffmpeg arguments and filter graphs built from a MixSources, as text and without
 * running ffmpeg. A graph has one branch per clip, a sum of the clips, then optional music and
 * effects branches and a final sum. Inputs are numbered in the order clips, music, effects, so the
 * arguments and the graph must agree on that order. The measuring run reuses the voice branches of
 * the mix, but sends them and the music to loudness meters instead.
 */
#include "sound/mix_command.h"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace tav {
namespace {

// The parts of a graph, split at ";".
std::vector<std::string> parts_of(std::string_view graph) {
    std::vector<std::string> parts;
    // The text after the last ";" is a part too, so "a;b" gives two parts and an empty graph gives
    // one empty part.
    for (std::size_t at = 0;;) {
        const std::size_t end = graph.find(';', at);
        // At the last part end is npos and the count is huge, which substr cuts to the end of the
        // text.
        parts.emplace_back(graph.substr(at, end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

const MixSources example{
    .length = 30.5f,
    .clips = {{1.0f, 3.0f, "/p/one.wav"}, {5.25f, 2.5f, "/p/two.wav"}},
    .music = "/p/music.mp3",
    .music_volume = 0.6f,
    .music_level = {.gain = 0.3f, .under_voice = 0.5f},
    .effects = "/d/mix/sfx-0123456789abcdef.wav",
    .sfx_volume = 0.5f,
};

TEST(MixCommand, ExampleGraph) {
    // The fade out starts at 30.5 - 1.5 = 29 s. The first clip ends at 4 s, 1.25 s before the
    // second, so one dip covers 1 s to 5.25 + 2.5 = 7.75 s. The music's volume is its level's gain
    // of 0.3, not music_volume, and the effects get 0.5 × 1.6 = 0.80.
    EXPECT_EQ(
        mix_filter_graph(example),
        "[0:a]aformat=sample_rates=44100:channel_layouts=stereo,adelay=1000|1000,apad,atrim=0:30."
        "50[v0];"
        "[1:a]aformat=sample_rates=44100:channel_layouts=stereo,adelay=5250|5250,apad,atrim=0:30."
        "50[v1];"
        "[v0][v1]amix=inputs=2:duration=longest,volume=2[vo];"
        "[2:a]aformat=sample_rates=44100:channel_layouts=stereo,apad,atrim=0:30.50,volume=0.3,"
        "afade=t=in:d=0.8,afade=t=out:st=29.00:d=1.5,volume=eval=frame:volume='pow(0.5,"
        "clip(clip(min((t-1.0)/0.3+1,(7.75-t)/1.5+1),0,1),0,1))'[m];"
        "[3:a]aformat=sample_rates=44100:channel_layouts=stereo,apad,atrim=0:30.50,volume=0.80[fx];"
        "[m][vo][fx]amix=inputs=3:duration=longest,volume=3,loudnorm=I=-16:TP=-1.5:LRA=11,"
        "aresample=44100[out]");
}

// Which parts a graph has for each mix of branches, and how the inputs are numbered.
TEST(MixCommand, GraphParts) {
    const std::string F = "aformat=sample_rates=44100:channel_layouts=stereo";
    // apad adds endless silence and atrim cuts it at the mix's length, so a branch comes out at
    // full length however short its input is.
    const std::string T = "apad,atrim=0:10.00";
    const std::string voice = fmt::format("[0:a]{},adelay=2000|2000,{}[v0]", F, T);
    // A single clip still goes through amix, so that the final sum finds the voices under [vo] for
    // any number of clips.
    const std::string voices = "[v0]amix=inputs=1:duration=longest,volume=1[vo]";
    const std::string music_alone =
        fmt::format("[0:a]{},{},volume=0.25,afade=t=in:d=0.8,afade=t=out:st=8.50:d=1.5[m]", F, T);
    // Down to half over 1.7 s to 2.0 s, while the clip plays, back up over 2.9 s to 4.4 s.
    const std::string music_ducked = fmt::format(
        "[1:a]{},{},volume=0.25,afade=t=in:d=0.8,afade=t=out:st=8.50:d=1.5,volume=eval=frame:"
        "volume='pow(0.5,clip(clip(min((t-2.0)/0.3+1,(2.9-t)/1.5+1),0,1),0,1))'[m]",
        F, T);
    // The input number depends on what comes before: 0 alone, 1 after either the clip or the
    // music, 2 after both.
    const auto effects = [&](int input) {
        return fmt::format("[{}:a]{},{},volume=1.60[fx]", input, F, T);
    };
    // amix divides its inputs by their number, so volume with the same number restores their
    // level. loudnorm can put out a higher sample rate, which aresample brings back to 44100.
    const auto sum = [](std::string_view labels, int count) {
        return fmt::format(
            "{0}amix=inputs={1}:duration=longest,volume={1},loudnorm=I=-16:TP=-1.5:LRA=11,"
            "aresample=44100[out]",
            labels, count);
    };
    const struct {
        const char* name;
        bool voice, music, effects;
        std::vector<std::string> parts;
    } cases[] = {
        {"voices", true, false, false, {voice, voices, sum("[vo]", 1)}},
        {"music", false, true, false, {music_alone, sum("[m]", 1)}},
        {"effects", false, false, true, {effects(0), sum("[fx]", 1)}},
        {"voices and music", true, true, false, {voice, voices, music_ducked, sum("[m][vo]", 2)}},
        {"voices and effects", true, false, true, {voice, voices, effects(1), sum("[vo][fx]", 2)}},
        {"music and effects", false, true, true, {music_alone, effects(1), sum("[m][fx]", 2)}},
        {"all three",
         true,
         true,
         true,
         {voice, voices, music_ducked, effects(2), sum("[m][vo][fx]", 3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MixSources sources{.length = 10.0f,
                           .music_volume = 0.6f,
                           .music_level = {.gain = 0.25f, .under_voice = 0.5f},
                           .sfx_volume = 1.0f};
        // The clip ends at 2.0 + 0.9 = 2.9 s, the end used in the ducked music above.
        if (c.voice) sources.clips = {{2.0f, 0.9f, "/v.wav"}};
        if (c.music) sources.music = "/m.ogg";
        if (c.effects) sources.effects = "/sfx.wav";
        EXPECT_EQ(parts_of(mix_filter_graph(sources)), c.parts);
    }
}

// Clip delays are whole milliseconds, halves away from zero; the music fades out over the last
// 1.5 s, never before 0.
TEST(MixCommand, DelaysAndFade) {
    // A start that is not a number gives no delay, instead of an argument ffmpeg could not read.
    const struct {
        float start;
        const char* delay;
    } delays[] = {
        {0.0005f, "adelay=1|1"},
        {1.2344f, "adelay=1234|1234"},
        {1.2346f, "adelay=1235|1235"},
        {0.0f, "adelay=0|0"},
        {std::numeric_limits<float>::quiet_NaN(), "adelay=0|0"},
    };
    for (const auto& d : delays) {
        const std::string graph =
            mix_filter_graph({.length = 3.0f, .clips = {{d.start, 1.0f, "/v.wav"}}});
        // The commas on both sides pin the whole filter, so that 1|1 cannot match the beginning of
        // 1|12.
        EXPECT_NE(graph.find(fmt::format(",{},", d.delay)), std::string::npos) << graph;
    }
    // 1.0 - 1.5 would put the start at -0.5 s, so it is held at 0.00.
    const std::string short_music = mix_filter_graph({.length = 1.0f, .music = "/m.ogg"});
    EXPECT_NE(short_music.find(",afade=t=out:st=0.00:d=1.5[m]"), std::string::npos) << short_music;
}

// The music is ducked under clips of a length that is a number, from 0 s on, in one dip across
// clips less than 2 s apart; with nothing to turn down, it is not ducked at all.
TEST(MixCommand, Ducking) {
    // The ramp is 0 until 0.3 s before the start, 1 from start to end, and 0 again 1.5 s after the
    // end. For 1.0 to 4.5 it is 0.5 at 0.85 s and at 5.25 s.
    const auto ramp = [](std::string_view start, std::string_view end) {
        return fmt::format("clip(min((t-{})/0.3+1,({}-t)/1.5+1),0,1)", start, end);
    };
    // The ramp is the exponent: 0 gives full volume and 1 gives under_voice. Half way down to 0.25
    // the volume is 0.5, so the change is even in decibels.
    const auto down_to = [](std::string_view under_voice, std::string_view ramps) {
        return fmt::format(",volume=eval=frame:volume='pow({},clip({},0,1))'", under_voice, ramps);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Clips are taken by start time, and one inside another does not shorten the dip: 1 to 4 s
    // stays whole around 2 to 2.5 s. A start of -1 moves to 0 and keeps its length of 2, so the
    // dip ends at 2.0. A length of NaN counts as 0, giving a dip from 1.0 to 1.0, while an endless
    // clip gives no ducking.
    const struct {
        const char* name;
        std::vector<VoiceClip> clips;
        float under_voice;
        std::string ducking;
    } cases[] = {
        {"clips 1 s apart",
         {{1.0f, 2.0f, "/a.wav"}, {4.0f, 0.5f, "/b.wav"}},
         0.25f,
         down_to("0.25", ramp("1.0", "4.5"))},
        {"clips 2 s apart",
         {{1.0f, 2.0f, "/a.wav"}, {5.0f, 1.0f, "/b.wav"}},
         0.25f,
         down_to("0.25", ramp("1.0", "3.0") + "+" + ramp("5.0", "6.0"))},
        {"clips out of order, one inside another",
         {{6.0f, 1.0f, "/a.wav"}, {1.0f, 3.0f, "/b.wav"}, {2.0f, 0.5f, "/c.wav"}},
         0.5f,
         down_to("0.5", ramp("1.0", "4.0") + "+" + ramp("6.0", "7.0"))},
        {"a start before 0", {{-1.0f, 2.0f, "/a.wav"}}, 0.5f, down_to("0.5", ramp("0.0", "2.0"))},
        {"a length that is not a number",
         {{1.0f, nan, "/a.wav"}, {3.0f, 1.0f, "/b.wav"}},
         0.5f,
         down_to("0.5", ramp("1.0", "1.0") + "+" + ramp("3.0", "4.0"))},
        {"an endless clip", {{1.0f, std::numeric_limits<float>::infinity(), "/a.wav"}}, 0.5f, ""},
        {"music already under the voice", {{1.0f, 2.0f, "/a.wav"}}, 1.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MixSources sources{.length = 10.0f,
                                 .clips = c.clips,
                                 .music = "/m.ogg",
                                 .music_level = {.gain = 0.5f, .under_voice = c.under_voice}};
        const std::vector<std::string> parts = parts_of(mix_filter_graph(sources));
        // There are no effects in these cases, so the music is the last part before the final sum.
        const std::string& music = parts[parts.size() - 2];
        // ":d=1.5" belongs to the fade out, the last filter before any ducking, and is 6
        // characters long. What follows must be just the ducking and the label.
        EXPECT_EQ(music.substr(music.find(":d=1.5") + 6), c.ducking + "[m]");
    }
}

// The measuring run places the voices as the mix does and meters them and one pass of the music;
// a meter is there only for what is there.
TEST(MixCommand, LoudnessArguments) {
    const std::vector<std::string> both = loudness_arguments(example);
    const std::vector<std::string> inputs = {"-hide_banner", "-nostats",   "-nostdin",
                                             "-i",           "/p/one.wav", "-i",
                                             "/p/two.wav",   "-i",         "/p/music.mp3"};
    // Three flags and three pairs of -i and path make 9 entries, then comes -filter_complex at 9
    // and the graph at 10. The effects are not an input here, and the music has no -stream_loop,
    // so it is read once.
    EXPECT_EQ(std::vector<std::string>(both.begin(), both.begin() + 9), inputs);
    const std::vector<std::string> graph = parts_of(both[10]);
    const std::vector<std::string> mixed = parts_of(mix_filter_graph(example));
    // Two clip branches and their sum must equal those of the mix, or the voices would be measured
    // at other positions or levels than they are heard.
    EXPECT_EQ(std::vector<std::string>(graph.begin(), graph.begin() + 3),
              std::vector<std::string>(mixed.begin(), mixed.begin() + 3));
    // The names after "@" appear in ffmpeg's log before each meter's summary, which is how
    // integrated_loudness tells the meters apart.
    EXPECT_EQ(std::vector<std::string>(graph.begin() + 3, graph.end()),
              (std::vector<std::string>{
                  "[vo]ebur128@voices=framelog=verbose[voices]",
                  "[2:a]aformat=sample_rates=44100:channel_layouts=stereo,ebur128@music="
                  "framelog=verbose[music]"}));
    EXPECT_EQ(std::vector<std::string>(both.begin() + 11, both.end()),
              (std::vector<std::string>{"-map", "[voices]", "-map", "[music]", "-f", "null",
                                        "/dev/null"}));

    const std::vector<std::string> music_only =
        loudness_arguments({.length = 2.0f, .music = "m.ogg"});
    // Without clips the music becomes input 0, and no voices meter or -map for one may be left,
    // since ffmpeg fails on a label that does not exist.
    EXPECT_EQ(music_only,
              (std::vector<std::string>{
                  "-hide_banner", "-nostats", "-nostdin", "-i", "./m.ogg", "-filter_complex",
                  "[0:a]aformat=sample_rates=44100:channel_layouts=stereo,ebur128@music="
                  "framelog=verbose[music]",
                  "-map", "[music]", "-f", "null", "/dev/null"}));
}

TEST(MixCommand, Arguments) {
    // -stream_loop acts on the next input, so it must stand right before the music's -i. It
    // repeats the music without end, and atrim in the graph stops it. The output name does not end
    // in .wav, so -f wav has to name the format.
    const std::vector<std::string> expected = {
        "-y",
        "-loglevel",
        "error",
        "-i",
        "/p/one.wav",
        "-i",
        "/p/two.wav",
        "-stream_loop",
        "-1",
        "-i",
        "/p/music.mp3",
        "-i",
        "/d/mix/sfx-0123456789abcdef.wav",
        "-filter_complex",
        mix_filter_graph(example),
        "-map",
        "[out]",
        "-ar",
        "44100",
        "-ac",
        "2",
        "-f",
        "wav",
        "/d/mix/.mix.wav.tmp-1-2",
    };
    EXPECT_EQ(mix_arguments(example, "/d/mix/.mix.wav.tmp-1-2"), expected);

    // Relative inputs can be neither options nor protocols.
    const MixSources relative{
        .length = 2.0f,
        .clips = {{0.0f, 1.0f, "-voice.wav"}, {1.0f, 1.0f, "http://example.com/a"}},
        .music = "concat:a.wav|b.wav"};
    // Entries 4, 6 and 10 are the paths of the two clips and the music. The "./" in front keeps
    // ffmpeg from taking text before a colon as a protocol, or a leading dash as an option.
    const std::vector<std::string> args = mix_arguments(relative, "/out.wav");
    EXPECT_EQ(args[4], "./-voice.wav");
    EXPECT_EQ(args[6], "./http://example.com/a");
    EXPECT_EQ(args[10], "./concat:a.wav|b.wav");
}

}  // namespace
}  // namespace tav
