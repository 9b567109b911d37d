#include "ai/computer_voice.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ai/ai_time_limits.h"
#include "ai/clip_length.h"
#include "ai/narration_clip.h"
#include "ai/run_captured.h"
#include "tests/platform/process_groups.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* computer_voice_text = "Prices rose by 3% in 2024, said the report.";

std::vector<std::string> voice_folder_names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

std::expected<NarrationClip, std::string> record_computer_voice(const fs::path& out,
                                                                const std::string& text) {
    return write_narration_clip(narration_clip_path(out), [&](const fs::path& file) {
        return speak_with_computer_voice(text, file);
    });
}

// Debian's espeak-ng, for real.
class ComputerVoiceTest : public ::testing::Test {
  protected:
    test::TempDir temp;
    test::ScopedEnv path{"PATH", "/usr/bin:/bin"};
};

TEST_F(ComputerVoiceTest, SpeaksAClipThatFfprobeMeasuresAlike) {
    const auto clip = record_computer_voice(temp.path() / "narration-3", computer_voice_text);
    ASSERT_TRUE(clip) << clip.error();
    EXPECT_EQ(clip->path, temp.path() / "narration-3.wav");
    EXPECT_GT(clip->secs, 1.0f);
    const std::optional<std::string> probed =
        run_captured("ffprobe", {"-v", "error", "-show_entries", "format=duration", "-of",
                                 "default=nw=1:nk=1", clip->path.native()});
    ASSERT_TRUE(probed);
    EXPECT_NEAR(clip->secs, std::stof(*probed), 0.02f * std::stof(*probed));
}

// Whatever the output's name holds, the clip lands at exactly the derived path, and nothing else
// is left beside it.
TEST_F(ComputerVoiceTest, HostileNamesGiveTheClipAtTheDerivedPath) {
    const char* names[] = {"my clip 'one' \"two\"", "-leading dash", "line\nfeed",
                           "bytes \xFF\xFE not UTF-8", "-talk.mp3"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const fs::path folder =
            temp.path() / fmt::format("f{}", std::ranges::find(names, name) - names);
        fs::create_directory(folder);
        const auto clip = record_computer_voice(folder / name, computer_voice_text);
        ASSERT_TRUE(clip) << clip.error();
        EXPECT_EQ(clip->path, narration_clip_path(folder / name));
        EXPECT_EQ(voice_folder_names(folder),
                  std::vector<std::string>{narration_clip_path(name).native()});
    }
    // A relative one as well.
    const fs::path before = fs::current_path();
    fs::current_path(temp.path());
    const auto relative = record_computer_voice("-relative", computer_voice_text);
    fs::current_path(before);
    ASSERT_TRUE(relative) << relative.error();
    EXPECT_EQ(relative->path, "-relative.wav");
    EXPECT_TRUE(fs::is_regular_file(temp.path() / "-relative.wav"));
}

// espeak-ng exits with 0 when it can't write its file, and writes none for empty input.
TEST_F(ComputerVoiceTest, ExitZeroWithoutSamplesIsAFailure) {
    EXPECT_EQ(
        speak_with_computer_voice(computer_voice_text, temp.path() / "gone" / "clip.wav").error(),
        "The computer voice failed.");
    const fs::path clip = temp.path() / "clip.wav";
    test::write_file(clip, "");
    EXPECT_EQ(speak_with_computer_voice("", clip).error(), "The computer voice failed.");
}

TEST_F(ComputerVoiceTest, NoEspeakNg) {
    const test::ScopedEnv nothing("PATH", (temp.path() / "nothing").string());
    const fs::path clip = temp.path() / "narration-3.wav";
    test::write_file(clip, "old clip");
    EXPECT_EQ(record_computer_voice(temp.path() / "narration-3", computer_voice_text).error(),
              "The computer voice needs espeak-ng, which isn't installed (install the espeak-ng "
              "package).");
    EXPECT_EQ(test::read_file(clip), "old clip");
    EXPECT_EQ(voice_folder_names(temp.path()), std::vector<std::string>{"narration-3.wav"});
}

// A fake espeak-ng that logs its arguments to "args" and its input to "input", then, as files
// beside it say: "hang" waits (its pid in "pid"), "fail" exits 1, "wav" is copied to the -w file.
class FakeComputerVoiceTest : public ::testing::Test {
  protected:
    FakeComputerVoiceTest() {
        fs::create_directories(bin);
        test::write_file(bin / "espeak-ng", fmt::format(R"(#!/bin/sh
dir='{}'
for arg in "$@"; do printf '%s\n' "$arg"; done > "$dir/args"
cat > "$dir/input"
if [ -e "$dir/hang" ]; then echo $$ > "$dir/pid"; sleep 30; fi
if [ -e "$dir/fail" ]; then exit 1; fi
if [ -e "$dir/wav" ]; then cat "$dir/wav" > "$4"; fi
exit 0
)",
                                                        bin.string()));
        fs::permissions(bin / "espeak-ng", fs::perms::owner_all);
        fs::create_directories(media);
        test::write_file(clip, old_clip);
    }

    const std::string old_clip = "RIFF the item's last recording";
    test::TempDir temp;
    fs::path bin = temp.path() / "bin";
    fs::path media = temp.path() / "media";
    fs::path clip = media / "narration-3.wav";
    test::ScopedEnv path{"PATH", bin.string() + ":/usr/bin:/bin"};
};

TEST_F(FakeComputerVoiceTest, TheTextGoesUntouchedOnStandardInput) {
    const std::string text = "  -n 'quoted' \"words\"\nand $HOME; `ls`  \n";
    EXPECT_EQ(speak_with_computer_voice(text, media / "x.wav").error(),
              "The computer voice failed.");
    EXPECT_EQ(test::read_file(bin / "input"), text);
    EXPECT_EQ(test::read_file(bin / "args"),
              fmt::format("-b\n1\n-w\n{}\n--stdin\n", (media / "x.wav").native()));
}

// A run that fails, writes no samples or is stopped leaves the old clip byte for byte, no
// temporary file and no process.
TEST_F(FakeComputerVoiceTest, AFailedOrStoppedRunKeepsTheOldClip) {
    const std::string header_only = std::string(
        "RIFF\x24\0\0\0WAVEfmt "
        "\x10\0\0\0\x01\0\x01\0\x22\x56\0\0\x44\xAC\0\0\x02\0\x10\0data\0\0\0\0",
        44);
    ASSERT_EQ(riff_duration(header_only), 0.0f);
    const struct {
        const char* name;
        const char* flag;
        std::string wav;
        std::string message;
    } cases[] = {
        {"exit 1", "fail", "", "The computer voice failed."},
        {"exit 0, nothing written", "none", "", "The computer voice failed."},
        {"exit 0, a header only", "wav", header_only, "The computer voice failed."},
        {"stopped", "hang", "",
         "The computer voice didn't finish within 1 minutes and was stopped."},
    };
    // Long enough for the fake voice to start and end on a loaded machine, short for the hang.
    set_ai_time_limits({.computer_voice = 2s});
    for (const auto& [name, flag, wav, message] : cases) {
        SCOPED_TRACE(name);
        test::within(30s, [&] {
            test::write_file(bin / flag, wav);
            const auto started = std::chrono::steady_clock::now();
            EXPECT_EQ(record_computer_voice(media / "narration-3", computer_voice_text).error(),
                      message);
            EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
            EXPECT_EQ(test::read_file(clip), old_clip);
            EXPECT_EQ(voice_folder_names(media), std::vector<std::string>{"narration-3.wav"});
            EXPECT_TRUE(test::no_children_left());
            fs::remove(bin / flag);
        });
    }
    set_ai_time_limits({});
    test::expect_group_ended(std::stoi(test::read_file(bin / "pid")));
}

}  // namespace
}  // namespace tav
