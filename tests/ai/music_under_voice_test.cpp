#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ai/clip_length.h"
#include "ai/composer.h"
#include "ai/computer_voice.h"
#include "model/timing.h"
#include "platform/process.h"
#include "sound/loudness.h"
#include "sound/mix_command.h"
#include "sound/soundtrack_mix.h"
#include "sound/wav_file.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Measure {
    float integrated = 0.0f;  // LUFS
    float true_peak = 0.0f;   // dBTP
};

// ffmpeg's EBU R128 meter over `secs` seconds of the file from `from`.
std::optional<Measure> measure(const fs::path& file, float from, float secs) {
    const auto run = run_process(
        {.args = {"ffmpeg", "-hide_banner", "-nostats", "-nostdin", "-ss", fmt::format("{}", from),
                  "-t", fmt::format("{}", secs), "-i", file.string(), "-af",
                  "ebur128@file=peak=true:framelog=verbose", "-f", "null", "-"}});
    if (!run || run->exit_code != 0) return std::nullopt;
    const std::optional<float> integrated = integrated_loudness(run->output, "file");
    std::smatch peak;
    static const std::regex true_peak(R"(True peak:\s*Peak:\s*(-?[0-9.]+) dBFS)");
    if (!integrated || !std::regex_search(run->output, peak, true_peak)) return std::nullopt;
    return Measure{*integrated, std::stof(peak[1])};
}

// A project of one drawing whose computer-voice clip (about -20.7 LUFS) starts at 8 s, under the
// composer's Calm music (-14.1 LUFS): music alone, then the voice, then music alone to the end.
class MusicUnderVoice : public ::testing::Test {
  protected:
    MusicUnderVoice() {
        const fs::path voice = temp.path() / "voice.wav";
        const fs::path music = temp.path() / "music.wav";
        EXPECT_TRUE(speak_with_computer_voice(
            "A leaf turns sunlight, water and air into food. The roots drink water from the "
            "ground and carry it up the stem to every leaf.",
            voice));
        EXPECT_TRUE(write_pcm_wav(music, compose_music(music_mood("Calm"), 30.0f)));
        project.zoom_out_at_end = false;
        project.music = music.string();
        Element item;
        item.kind = Drawing{"lightbulb"};
        item.move_secs = 0.0f;
        item.draw_secs = 1.0f;
        item.pause_secs = 0.0f;
        item.narration.emplace();
        item.narration->audio = voice.string();
        item.narration->secs = clip_length(voice).value_or(0.0f);
        item.narration->offset = voice_start;
        project.elements.push_back(item);
        project.end_hold_secs = voice_start + item.narration->secs + 6.0f;
    }

    static constexpr float voice_start = 8.0f;
    test::TempDir temp;
    test::ScopedEnv data_home{"XDG_DATA_HOME", (temp.path() / "share").string()};
    Project project;
};

// While the voice speaks, the music stays at least 12 LU under it: the music and voice branches
// of the mix, each written apart, measured where the voice speaks.
TEST_F(MusicUnderVoice, TheMusicSitsUnderTheVoice) {
    for (const float volume : {0.35f, 0.6f, 1.0f}) {
        SCOPED_TRACE(volume);
        project.music_volume = volume;
        std::optional<SoundtrackPlan> plan = plan_soundtrack(project);
        ASSERT_TRUE(plan);
        MixSources& sources = plan->sources;
        ASSERT_EQ(sources.clips.size(), 1u);
        sources.music_level = measure_music_level(sources, 60s);
        const fs::path music = temp.path() / "music-branch.wav";
        const fs::path voice = temp.path() / "voice-branch.wav";
        // The graph up to its sum, with the music and the voices written out.
        std::string graph = mix_filter_graph(sources);
        graph.erase(graph.rfind(';'));
        std::vector<std::string> args = mix_arguments(sources, "unused");
        args.erase(std::ranges::find(args, "-filter_complex"), args.end());
        args.insert(args.begin(), "ffmpeg");
        args.insert(args.end(), {"-filter_complex", graph, "-map", "[m]", music.string(), "-map",
                                 "[vo]", voice.string()});
        const auto run = run_process({.args = args});
        ASSERT_TRUE(run && run->exit_code == 0) << (run ? run->output : run.error());

        const VoiceClip& clip = sources.clips[0];
        const std::optional<Measure> spoken = measure(voice, clip.start, clip.secs);
        const std::optional<Measure> under = measure(music, clip.start, clip.secs);
        const std::optional<Measure> alone = measure(music, 1.0f, voice_start - 1.5f);
        ASSERT_TRUE(spoken && under && alone);
        EXPECT_GE(spoken->integrated - under->integrated, 12.0f)
            << "voice " << spoken->integrated << ", music under it " << under->integrated;
        // Alone the music plays at the voice's loudness times the volume (within the swings of
        // a bar's loudness).
        EXPECT_NEAR(alone->integrated - spoken->integrated, 20.0f * std::log10(volume), 2.0f)
            << "music alone " << alone->integrated;
    }
}

// The whole mix sits at -16 LUFS with its true peak at most -1 dBTP.
TEST_F(MusicUnderVoice, TheWholeMixIsLevelled) {
    const std::optional<fs::path> mix = mix_soundtrack(project);
    ASSERT_TRUE(mix);
    const std::optional<Measure> whole = measure(*mix, 0.0f, 1000.0f);
    ASSERT_TRUE(whole);
    EXPECT_NEAR(whole->integrated, -16.0f, 1.0f);
    EXPECT_LE(whole->true_peak, -1.0f);
}

}  // namespace
}  // namespace tav
