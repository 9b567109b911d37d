#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "sound/mix_command.h"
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

// The level of a tone in each 100 ms of a mix, in dB: the mix's first channel as one Fourier
// term over the window. The window holds whole cycles of the tone, so a tone of another whole
// number of cycles there adds nothing.
std::vector<double> tone_level_db(const fs::path& mix, float hz) {
    const fs::path raw = mix.parent_path() / "left.raw";
    run_ok({"ffmpeg", "-y", "-loglevel", "error", "-i", mix.string(), "-af", "pan=mono|c0=c0", "-f",
            "s16le", raw.string()});
    const std::string pcm = test::read_file(raw);
    constexpr std::size_t window = pcm_sample_rate / 10;
    std::vector<double> levels;
    for (std::size_t at = 0; (at + window) * 2 <= pcm.size(); at += window) {
        double re = 0.0;
        double im = 0.0;
        for (std::size_t i = 0; i < window; ++i) {
            const auto low = static_cast<uint8_t>(pcm[(at + i) * 2]);
            const auto high = static_cast<uint8_t>(pcm[(at + i) * 2 + 1]);
            const double sample = static_cast<int16_t>(low | (high << 8)) / 32768.0;
            const double phase = 2.0 * M_PI * hz * static_cast<double>(i) / pcm_sample_rate;
            re += sample * std::cos(phase);
            im += sample * std::sin(phase);
        }
        levels.push_back(20.0 * std::log10(2.0 * std::hypot(re, im) / window + 1e-9));
    }
    return levels;
}

// Under voice lines 1 s apart the music stays down; after a line with 4 s to the next it comes
// back up as an even fade, with no jump that pumps.
TEST(SoundtrackMixFfmpeg, MusicStaysDownBetweenCloseLinesAndReturnsSlowly) {
    test::TempDir temp;
    const fs::path voice = temp.path() / "voice.wav";
    const fs::path music = temp.path() / "music.wav";
    const fs::path mix = temp.path() / "mix.wav";
    constexpr float voice_hz = 1000.0f;
    constexpr float music_hz = 220.0f;
    ASSERT_TRUE(write_pcm_wav(voice, tone(voice_hz, 0.3f, 2.0f)));
    ASSERT_TRUE(write_pcm_wav(music, tone(music_hz, 0.3f, 1.0f)));
    // Lines over 1-3 s, 4-6 s and 10-12 s.
    MixSources sources{.length = 14.0f,
                       .clips = {{1.0f, 2.0f, voice.string()},
                                 {4.0f, 2.0f, voice.string()},
                                 {10.0f, 2.0f, voice.string()}},
                       .music = music.string(),
                       .music_volume = 1.0f};
    sources.music_level = measure_music_level(sources, 60s);
    ASSERT_LT(sources.music_level.under_voice, 0.5f);
    std::vector<std::string> args = mix_arguments(sources, mix);
    args.insert(args.begin(), "ffmpeg");
    run_ok(args);

    const std::vector<double> music_db = tone_level_db(mix, music_hz);
    ASSERT_EQ(music_db.size(), 140u);
    const double under_voice = music_db[20];  // 2.0-2.1 s
    const double alone = music_db[85];        // 8.5-8.6 s
    EXPECT_GT(alone - under_voice, 12.0);
    // The 1 s gap, 3-4 s.
    for (std::size_t i = 30; i < 40; ++i) {
        EXPECT_NEAR(music_db[i], under_voice, 1.5) << "at " << i / 10.0 << " s";
    }
    // The 4 s gap, 6-10 s: on the way up, until it goes down for the next line at 9.7 s, no 100 ms
    // rises by more than 2 dB, and it is half-way up no sooner than 0.5 s after the line.
    for (std::size_t i = 60; i < 96; ++i) {
        EXPECT_LT(std::abs(music_db[i + 1] - music_db[i]), 2.0) << "at " << i / 10.0 << " s";
    }
    EXPECT_LT(music_db[65] - under_voice, (alone - under_voice) / 2);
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
