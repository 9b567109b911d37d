#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "sound/soundtrack_mix.h"
#include "sound/wav_file.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// A stereo sine tone as PCM.
std::string tone(float hz, float amplitude, float secs) {
    const auto frames = static_cast<std::size_t>(secs * pcm_sample_rate);
    std::string pcm;
    pcm.reserve(frames * pcm_frame_bytes);
    for (std::size_t i = 0; i < frames; ++i) {
        const double value = amplitude * std::sin(2.0 * M_PI * hz * i / pcm_sample_rate);
        const auto sample = static_cast<uint16_t>(static_cast<int16_t>(value * 32767.0));
        for (int channel = 0; channel < 2; ++channel) {
            pcm += static_cast<char>(sample & 0xff);
            pcm += static_cast<char>(sample >> 8);
        }
    }
    return pcm;
}

std::string run_ok(std::vector<std::string> args) {
    const auto run = run_process({.args = std::move(args)});
    EXPECT_TRUE(run) << run.error();
    if (!run) return {};
    EXPECT_EQ(run->exit_code, 0) << run->output;
    return run->output;
}

// The integrated loudness that ffmpeg's EBU R128 meter gives the file, in LUFS.
std::optional<double> integrated_loudness(const fs::path& file) {
    const std::string report = run_ok({"ffmpeg", "-hide_banner", "-nostats", "-i", file.string(),
                                       "-af", "ebur128", "-f", "null", "-"});
    std::smatch found;
    static const std::regex summary(R"(Integrated loudness:\s*I:\s*(-?[0-9.]+) LUFS)");
    if (!std::regex_search(report, found, summary)) return std::nullopt;
    return std::stod(found[1]);
}

// ffmpeg mixes a voice clip, looped music and the effects into one 44.1 kHz stereo file of the
// video's length at -16 LUFS.
TEST(SoundtrackMixFfmpeg, MixesVoiceMusicAndEffects) {
    test::TempDir temp;
    const test::ScopedEnv data_home("XDG_DATA_HOME", (temp.path() / "share").string());
    const fs::path voice = temp.path() / "voice.wav";
    const fs::path music = temp.path() / "music.wav";
    ASSERT_TRUE(write_pcm_wav(voice, tone(330.0f, 0.5f, 2.0f)));
    ASSERT_TRUE(write_pcm_wav(music, tone(220.0f, 0.3f, 1.0f)));

    Project project;
    project.zoom_out_at_end = false;
    project.end_hold_secs = 4.0f;
    project.music = music.string();
    project.sfx = true;
    Element item;
    item.kind = Drawing{"lightbulb"};
    item.move_secs = 0.0f;
    item.draw_secs = 1.0f;
    item.pause_secs = 0.0f;
    item.narration.emplace();
    item.narration->audio = voice.string();
    item.narration->secs = 2.0f;
    item.narration->offset = 0.5f;
    project.elements.push_back(item);

    const std::optional<fs::path> mix = mix_soundtrack(project);
    ASSERT_TRUE(mix);
    EXPECT_EQ(run_ok({"ffprobe", "-v", "error", "-show_entries",
                      "stream=codec_name,sample_rate,channels:format=duration", "-of",
                      "default=noprint_wrappers=1", mix->string()}),
              "codec_name=pcm_s16le\nsample_rate=44100\nchannels=2\nduration=5.000000\n");
    const std::optional<double> loudness = integrated_loudness(*mix);
    ASSERT_TRUE(loudness);
    EXPECT_NEAR(*loudness, -16.0, 1.0);
}

// A narration clip that is a FIFO never reaches ffmpeg, which would wait for ever to open it: the
// other clip is mixed alone.
TEST(SoundtrackMixFfmpeg, AClipThatIsAFifoIsLeftOut) {
    test::within(20s, [] {
        test::TempDir temp;
        const test::ScopedEnv data_home("XDG_DATA_HOME", (temp.path() / "share").string());
        const fs::path voice = temp.path() / "voice.wav";
        const fs::path fifo = temp.path() / "fifo.wav";
        ASSERT_TRUE(write_pcm_wav(voice, tone(330.0f, 0.5f, 1.0f)));
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

        Project project;
        project.zoom_out_at_end = false;
        project.end_hold_secs = 1.0f;
        for (const fs::path& audio : {fifo, voice}) {
            Element item;
            item.kind = Drawing{"lightbulb"};
            item.narration.emplace();
            item.narration->audio = audio.string();
            item.narration->secs = 1.0f;
            project.elements.push_back(item);
        }
        const std::optional<fs::path> mix = mix_soundtrack(project);
        ASSERT_TRUE(mix);
        EXPECT_TRUE(fs::is_regular_file(*mix));
        EXPECT_TRUE(test::no_children_left());
    });
}

}  // namespace
}  // namespace tav
