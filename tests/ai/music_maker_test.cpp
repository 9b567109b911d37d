#include "ai/music_maker.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "ai/ai_paths.h"
#include "ai/ai_time_limits.h"
#include "ai/clip_length.h"
#include "model/project.h"
#include "platform/process.h"
#include "sound/soundtrack_mix.h"
#include "sound/wav_file.h"
#include "tests/ai/python_env_world.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::PythonEnvWorld;

const fs::path music_stand_ins = fs::path(TAV_SOURCE_DIR) / "tests/ai/stand_ins";

std::vector<std::string> music_folder_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

std::vector<std::string> music_arg_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

TEST(MakeMusicTrack, TheComposerWritesAWavWhateverTheExtension) {
    const test::TempDir dir;
    for (const char* name : {"song.mp3", "song", "song.wav"}) {
        SCOPED_TRACE(name);
        const auto track = make_music_track("composer", "Calm", "", 1.0f, dir.path() / name);
        ASSERT_TRUE(track) << track.error();
        EXPECT_EQ(*track, dir.path() / "song.wav");
        EXPECT_EQ(music_folder_names(dir.path()), std::vector<std::string>{"song.wav"});
        // 1 s asked gives the shortest track: 3 s of 44,100 frames.
        EXPECT_EQ(fs::file_size(*track), wav_header_bytes + 132300 * pcm_frame_bytes);
        EXPECT_EQ(clip_length(*track), 3.0f);
    }
}

TEST(MakeMusicTrack, AComposerTrackThatCannotBeSavedSaysWhy) {
    const test::TempDir dir;
    const auto track = make_music_track("composer", "Upbeat", "", 3.0f, dir.path() / "no/song");
    ASSERT_FALSE(track);
    EXPECT_EQ(track.error(), "Couldn't save the music: No such file or directory");
}

// The longest track, 900 s, holds about 480 MB while it is made.
TEST(MakeMusicTrackLong, TwoThousandSecondsGiveNineHundred) {
    const test::TempDir dir;
    const auto track = make_music_track("composer", "Cinematic", "", 2000.0f, dir.path() / "long");
    ASSERT_TRUE(track) << track.error();
    EXPECT_EQ(fs::file_size(*track), wav_header_bytes + 900ull * 44100 * pcm_frame_bytes);
}

// The integrated loudness that ffmpeg's EBU R128 meter gives the file, in LUFS.
std::optional<double> music_loudness(const fs::path& file) {
    const auto run = run_process({.args = {"ffmpeg", "-hide_banner", "-nostats", "-i",
                                           file.string(), "-af", "ebur128", "-f", "null", "-"}});
    if (!run || run->exit_code != 0) return std::nullopt;
    std::smatch found;
    static const std::regex summary(R"(Integrated loudness:\s*I:\s*(-?[0-9.]+) LUFS)");
    if (!std::regex_search(run->output, found, summary)) return std::nullopt;
    return std::stod(found[1]);
}

// A composer track as a project's music comes out of the video's soundtrack at the mix's level.
TEST(MakeMusicTrack, TheExportMixesAComposerTrackAtMinusSixteenLufs) {
    const test::TempDir dir;
    const test::ScopedEnv data_home("XDG_DATA_HOME", (dir.path() / "share").string());
    const auto track = make_music_track("composer", "Corporate", "", 8.0f, dir.path() / "music");
    ASSERT_TRUE(track) << track.error();

    Project project;
    project.zoom_out_at_end = false;
    project.end_hold_secs = 5.0f;
    project.music = track->string();
    Element item;
    item.kind = Drawing{"lightbulb"};
    item.draw_secs = 1.0f;
    project.elements.push_back(item);
    const std::optional<fs::path> mix = mix_soundtrack(project);
    ASSERT_TRUE(mix);
    const std::optional<double> loudness = music_loudness(*mix);
    ASSERT_TRUE(loudness);
    EXPECT_NEAR(*loudness, -16.0, 1.0);
}

// The private environment's Python as a fake that notes its arguments, one a line, and answers
// with `body`.
class MusicModelTest : public ::testing::Test {
  protected:
    MusicModelTest() { fs::create_directories(folder()); }

    fs::path folder() const { return world_.root() / "media"; }
    fs::path song() const { return folder() / "song.wav"; }
    std::vector<std::string> arguments() const {
        return music_arg_lines(test::read_file(world_.root() / "args.log"));
    }

    void fake_python(const std::string& body) const {
        PythonEnvWorld::write_program(
            venv_python(),
            fmt::format("for a; do printf '%s\\n' \"$a\"; done > '{}'\n"
                        "while [ $# -gt 0 ]; do [ \"$1\" = --out ] && out=$2; shift; done\n{}",
                        (world_.root() / "args.log").string(), body));
    }

    PythonEnvWorld world_;
};

TEST_F(MusicModelTest, TheScriptGetsThePromptTheRoundedLengthAndATemporaryWav) {
    const fs::path made = world_.root() / "made.wav";
    ASSERT_TRUE(write_pcm_wav(made, std::string(44100 * pcm_frame_bytes, '\1')));
    fake_python(fmt::format("cp '{}' \"$out\"\n", made.string()));
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        const char* model;
        const char* mood;
        const char* prompt;
        float secs;
        const char* sent_prompt;
        const char* sent_secs;
    } cases[] = {
        {"heartmula", "Playful", " \t\n", 12.6f, "Playful instrumental background music", "13"},
        {"heartmula", "calm", "", 2000.0f, "calm instrumental background music", "2000"},
        {"yue2", "Calm", " piano, soft ", 0.4f, " piano, soft ", "0"},
        {"yue2", "Calm", "x", std::nanf(""), "x", "3"},
        {"yue2", "Calm", "x", infinity, "x", "900"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prompt);
        const auto track =
            make_music_track(c.model, c.mood, c.prompt, c.secs, folder() / "song.mp3");
        ASSERT_TRUE(track) << track.error();
        EXPECT_EQ(*track, song());
        EXPECT_EQ(test::read_file(song()), test::read_file(made));
        EXPECT_EQ(music_folder_names(folder()), std::vector<std::string>{"song.wav"});

        const std::vector<std::string> args = arguments();
        ASSERT_EQ(args.size(), 10u);
        EXPECT_EQ(std::vector<std::string>(args.begin() + 1, args.end() - 1),
                  (std::vector<std::string>{
                      "music", c.model, std::string("--prompt=") + c.sent_prompt, "--seconds",
                      c.sent_secs, "--repo", (ai_dir() / "heartlib").string(), "--out"}));
        const fs::path out = args.back();
        EXPECT_EQ(out.parent_path(), folder());
        EXPECT_TRUE(out.filename().string().starts_with(".song.wav.tmp-")) << out;
        EXPECT_EQ(out.extension(), ".wav");
    }
}

// Whatever goes wrong, the old song stays as it was and nothing is left beside it.
TEST_F(MusicModelTest, AFailedRunKeepsTheOldSong) {
    const struct {
        const char* body;
        const char* message;
    } cases[] = {
        {"exit 0\n", "The music model failed: no audio was written."},
        {"echo 'not audio' > \"$out\"\n", "The music model failed: no audio was written."},
        {"printf 'warning\\nboom\\n' >&2\nexit 1\n", "The music model failed: boom"},
        {"exit 1\n", "The music model failed: unknown error"},
    };
    for (const auto& [body, message] : cases) {
        SCOPED_TRACE(body);
        fake_python(body);
        test::write_file(song(), "the old song");
        const auto track = make_music_track("yue2", "Calm", "", 10.0f, song());
        ASSERT_FALSE(track);
        EXPECT_EQ(track.error(), message);
        EXPECT_EQ(test::read_file(song()), "the old song");
        EXPECT_EQ(music_folder_names(folder()), std::vector<std::string>{"song.wav"});
    }
}

TEST_F(MusicModelTest, AHungModelIsStoppedAfterTheMusicLimit) {
    EXPECT_EQ(stopped_after("The music model", AiTimeLimits{}.music_run),
              "The music model didn't finish within 120 minutes and was stopped.");
    test::within(60s, [this] {
        fake_python("exec sleep 30\n");
        test::write_file(song(), "the old song");
        set_ai_time_limits({.music_run = 300ms});
        const auto track = make_music_track("heartmula", "Calm", "", 10.0f, song());
        set_ai_time_limits({});
        ASSERT_FALSE(track);
        EXPECT_EQ(track.error(), "The music model didn't finish within 1 minutes and was stopped.");
        EXPECT_EQ(test::read_file(song()), "the old song");
        EXPECT_EQ(music_folder_names(folder()), std::vector<std::string>{"song.wav"});
        EXPECT_TRUE(test::no_children_left());
    });
}

TEST(MakeMusicTrack, AnAiModelNeedsTheEnvironment) {
    const PythonEnvWorld world;
    const auto track = make_music_track("yue2", "Calm", "", 10.0f, world.root() / "song.mp3");
    ASSERT_FALSE(track);
    EXPECT_EQ(track.error(),
              "That music model isn't installed yet. Open Voice & music to install it.");
    EXPECT_EQ(music_folder_names(world.root()),
              (std::vector<std::string>{"bin", "data", "home", "templates"}));
}

// Debian's python3 as the environment's interpreter running the real script on the stand-in
// models, which write a FLAC (yue2) or an MP3 (heartmula) that the script converts with ffmpeg.
class RealMusicModel : public ::testing::Test {
  protected:
    RealMusicModel() {
        fs::create_directories(world_.venv() / "bin");
        fs::create_symlink("/usr/bin/python3", world_.venv() / "bin/python");
        fs::create_directory_symlink(music_stand_ins / "heartmula-checkout", ai_dir() / "heartlib");
        fs::create_directories(folder());
    }

    fs::path folder() const { return world_.root() / "media"; }

    PythonEnvWorld world_{true};
    test::ScopedEnv python_path_{"PYTHONPATH", music_stand_ins.string()};
    test::ScopedEnv no_bytecode_{"PYTHONDONTWRITEBYTECODE", "1"};
    test::ScopedEnv calls_{"STAND_IN_LOG", (world_.root() / "calls.log").string()};
};

TEST_F(RealMusicModel, EachModelGivesAWav) {
    for (const char* model : {"yue2", "heartmula"}) {
        SCOPED_TRACE(model);
        const auto track = make_music_track(model, "Calm", "", 3.0f, folder() / "song.mp3");
        ASSERT_TRUE(track) << track.error();
        EXPECT_EQ(*track, folder() / "song.wav");
        const std::optional<float> secs = clip_length(*track);
        ASSERT_TRUE(secs);
        EXPECT_NEAR(*secs, 3.0f, 0.1f);
        EXPECT_EQ(music_folder_names(folder()), std::vector<std::string>{"song.wav"});
        fs::remove(*track);
    }
}

// A prompt, or a relative output in a folder, whose name starts with "-" is no option to the
// script.
TEST_F(RealMusicModel, WordsAndPathsStartingWithADashAreNoOptions) {
    fs::create_directories(folder() / "-songs");
    const fs::path before = fs::current_path();
    fs::current_path(folder());
    const auto track = make_music_track("yue2", "Calm", "-80s synth", 3.0f, "-songs/track.mp3");
    fs::current_path(before);
    ASSERT_TRUE(track) << track.error();
    EXPECT_EQ(*track, "-songs/track.wav");
    EXPECT_EQ(music_folder_names(folder() / "-songs"), std::vector<std::string>{"track.wav"});
    EXPECT_NE(test::read_file(world_.root() / "calls.log").find("style='-80s synth'"),
              std::string::npos);
}

TEST_F(RealMusicModel, AModelTheScriptDoesNotKnowEndsWithItsMessage) {
    const auto track = make_music_track("kokoro", "Calm", "", 3.0f, folder() / "song");
    ASSERT_FALSE(track);
    EXPECT_EQ(track.error(),
              "The music model failed: This music model isn't supported by the helper.");
    EXPECT_TRUE(fs::is_empty(folder()));
}

}  // namespace
}  // namespace tav
