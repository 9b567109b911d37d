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
    for (std::size_t at = 0;;) {
        const std::size_t end = graph.find(';', at);
        parts.emplace_back(graph.substr(at, end - at));
        if (end == std::string_view::npos) return parts;
        at = end + 1;
    }
}

const MixSources example{
    .length = 30.5f,
    .clips = {{1.0f, "/p/one.wav"}, {5.25f, "/p/two.wav"}},
    .music = "/p/music.mp3",
    .music_volume = 0.6f,
    .effects = "/d/mix/sfx-0123456789abcdef.wav",
    .sfx_volume = 0.5f,
};

TEST(MixCommand, ExampleGraph) {
    EXPECT_EQ(
        mix_filter_graph(example),
        "[0:a]aformat=sample_rates=44100:channel_layouts=stereo,adelay=1000|1000,apad,atrim=0:30."
        "50[v0];"
        "[1:a]aformat=sample_rates=44100:channel_layouts=stereo,adelay=5250|5250,apad,atrim=0:30."
        "50[v1];"
        "[v0][v1]amix=inputs=2:duration=longest,volume=2,asplit=2[vo][vkey];"
        "[2:a]aformat=sample_rates=44100:channel_layouts=stereo,apad,atrim=0:30.50,volume=0.60,"
        "afade=t=in:d=0.8,afade=t=out:st=29.00:d=1.5[m0];"
        "[m0][vkey]sidechaincompress=threshold=0.02:ratio=9:attack=25:release=450:makeup=1[m];"
        "[3:a]aformat=sample_rates=44100:channel_layouts=stereo,apad,atrim=0:30.50,volume=0.80[fx];"
        "[m][vo][fx]amix=inputs=3:duration=longest,volume=3,loudnorm=I=-16:TP=-1.5:LRA=11,"
        "aresample=44100[out]");
}

// Which parts a graph has for each mix of branches, and how the inputs are numbered.
TEST(MixCommand, GraphParts) {
    const std::string F = "aformat=sample_rates=44100:channel_layouts=stereo";
    const std::string T = "apad,atrim=0:10.00";
    const std::string voice = fmt::format("[0:a]{},adelay=2000|2000,{}[v0]", F, T);
    const std::string voices = "[v0]amix=inputs=1:duration=longest,volume=1,asplit=2[vo][vkey]";
    const auto music = [&](int input) {
        return fmt::format("[{}:a]{},{},volume=0.25,afade=t=in:d=0.8,afade=t=out:st=8.50:d=1.5[m0]",
                           input, F, T);
    };
    const auto effects = [&](int input) {
        return fmt::format("[{}:a]{},{},volume=1.60[fx]", input, F, T);
    };
    const std::string ducked =
        "[m0][vkey]sidechaincompress=threshold=0.02:ratio=9:attack=25:release=450:makeup=1[m]";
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
        {"voices", true, false, false, {voice, voices, "[vkey]anullsink", sum("[vo]", 1)}},
        {"music", false, true, false, {music(0), "[m0]anull[m]", sum("[m]", 1)}},
        {"effects", false, false, true, {effects(0), sum("[fx]", 1)}},
        {"voices and music",
         true,
         true,
         false,
         {voice, voices, music(1), ducked, sum("[m][vo]", 2)}},
        {"voices and effects",
         true,
         false,
         true,
         {voice, voices, "[vkey]anullsink", effects(1), sum("[vo][fx]", 2)}},
        {"music and effects",
         false,
         true,
         true,
         {music(0), "[m0]anull[m]", effects(1), sum("[m][fx]", 2)}},
        {"all three",
         true,
         true,
         true,
         {voice, voices, music(1), ducked, effects(2), sum("[m][vo][fx]", 3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MixSources sources{.length = 10.0f, .music_volume = 0.25f, .sfx_volume = 1.0f};
        if (c.voice) sources.clips = {{2.0f, "/v.wav"}};
        if (c.music) sources.music = "/m.ogg";
        if (c.effects) sources.effects = "/sfx.wav";
        EXPECT_EQ(parts_of(mix_filter_graph(sources)), c.parts);
    }
}

// Clip delays are whole milliseconds, halves away from zero; the music fades out over the last
// 1.5 s, never before 0.
TEST(MixCommand, DelaysAndFade) {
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
            mix_filter_graph({.length = 3.0f, .clips = {{d.start, "/v.wav"}}});
        EXPECT_NE(graph.find(fmt::format(",{},", d.delay)), std::string::npos) << graph;
    }
    const std::string short_music = mix_filter_graph({.length = 1.0f, .music = "/m.ogg"});
    EXPECT_NE(short_music.find(",afade=t=out:st=0.00:d=1.5[m0]"), std::string::npos) << short_music;
}

TEST(MixCommand, Arguments) {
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
    const MixSources relative{.length = 2.0f,
                              .clips = {{0.0f, "-voice.wav"}, {1.0f, "http://example.com/a"}},
                              .music = "concat:a.wav|b.wav"};
    const std::vector<std::string> args = mix_arguments(relative, "/out.wav");
    EXPECT_EQ(args[4], "./-voice.wav");
    EXPECT_EQ(args[6], "./http://example.com/a");
    EXPECT_EQ(args[10], "./concat:a.wav|b.wav");
}

}  // namespace
}  // namespace tav
