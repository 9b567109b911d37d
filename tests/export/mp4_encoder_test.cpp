#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "export/soundtrack_pipe.h"
#include "export/yuv420.h"
#include "platform/process.h"
#include "tests/export/encoder_run.h"
#include "tests/platform/text_lines.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

using test::lines_of;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::encode;
using test::EncoderInput;
using test::FakeFfmpeg;
using test::no_children_left;
using test::solid_frames;
using test::TempDir;

// A stand-in that writes its arguments to `log`, one a line, takes its input and writes a video.
std::string logging_body(const fs::path& log) {
    return fmt::format(
        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '{}'\ncat > /dev/null\n{}", log.string(),
        test::write_fake_video);
}

TEST(Mp4Encoder, StartsFfmpegWithTheArgumentsInOrder) {
    TempDir tmp;
    const fs::path log = tmp.path() / "args";
    const FakeFfmpeg ffmpeg(logging_body(log));
    const fs::path out = tmp.path() / "talk.mp4";
    const std::vector<std::string> head = {"-y",       "-loglevel", "error", "-f",    "rawvideo",
                                           "-pix_fmt", "yuv420p",   "-s",    "32x18", "-r"};
    const std::vector<std::string> video = {"-pix_fmt", "yuv420p", "-c:v", "libx264", "-preset",
                                            "medium",   "-crf",    "18",   "-tune",   "animation"};
    // Sent in BT.709 and the video range, and tagged so.
    const std::vector<std::string> colours = {"-color_range",     "tv",    "-colorspace", "bt709",
                                              "-color_primaries", "bt709", "-color_trc",  "bt709"};
    const struct {
        float fps;
        float length;
        std::optional<std::string> soundtrack;
        std::string rate;
        std::vector<std::string> sound_in;
        std::vector<std::string> sound_out;
        std::string cut;
    } cases[] = {
        {25.0f,
         7.8f,
         "/mix/mix-00.wav",
         "25",
         {"-i", "/mix/mix-00.wav"},
         {"-map", "0:v", "-map", "1:a?", "-c:a", "aac", "-b:a", "192k", "-af",
          "afade=t=out:st=6.30:d=1.5"},
         "7.80"},
        {25.0f,
         1.0f,
         "a.wav",
         "25",
         {"-i", "a.wav"},
         {"-map", "0:v", "-map", "1:a?", "-c:a", "aac", "-b:a", "192k", "-af",
          "afade=t=out:st=0.00:d=1.5"},
         "1.00"},
        {12.5f, 2.0f, std::nullopt, "12.5", {}, {}, "2.00"},
    };
    for (const auto& c : cases) {
        const ExportOutcome outcome = encode(solid_frames(2, 32, 18), out,
                                             {.kind = OutputKind::Mp4,
                                              .fps = c.fps,
                                              .length = c.length,
                                              .soundtrack = c.soundtrack});
        EXPECT_EQ(outcome, export_saved(out));
        std::vector<std::string> expected = head;
        expected.push_back(c.rate);
        expected.insert(expected.end(), {"-i", "-"});
        expected.insert(expected.end(), c.sound_in.begin(), c.sound_in.end());
        expected.insert(expected.end(), video.begin(), video.end());
        expected.insert(expected.end(), colours.begin(), colours.end());
        expected.insert(expected.end(), c.sound_out.begin(), c.sound_out.end());
        expected.insert(expected.end(), {"-t", c.cut, "-movflags", "+faststart"});
        std::vector<std::string> args = lines_of(test::read_file(log));
        ASSERT_FALSE(args.empty());
        // The video is written beside the target under a temporary name with its extension.
        const fs::path written = args.back();
        args.pop_back();
        EXPECT_EQ(args, expected) << c.cut;
        EXPECT_EQ(written.parent_path(), tmp.path());
        EXPECT_TRUE(written.filename().string().starts_with(".talk.mp4.tmp-")) << written;
        EXPECT_EQ(written.extension(), ".mp4");
        EXPECT_EQ(test::names_in(tmp.path()), (std::set<std::string>{"args", "talk.mp4"}));
    }
}

// The message ends with the last line ffmpeg wrote to its error output.
TEST(Mp4Encoder, AFailingFfmpegIsNamedByItsLastErrorLine) {
    TempDir tmp;
    const fs::path errors = tmp.path() / "errors";
    const FakeFfmpeg ffmpeg(fmt::format("cat > /dev/null\ncat '{}' >&2\nexit 1", errors.string()));
    const struct {
        std::string output;
        std::string line;
    } cases[] = {
        {"a\nb\n", "b"},    {"a\nb", "b"},           {"a\r\nb\r\n", "b"},
        {"", ""},           {"a\n\n", ""},           {"only one", "only one"},
        {"ok\n\xff\n", ""}, {"é\nfin é\n", "fin é"},
    };
    for (const auto& c : cases) {
        test::write_file(errors, c.output);
        const fs::path out = tmp.path() / "talk.mp4";
        EXPECT_EQ(encode(solid_frames(3, 16, 16), out, {}),
                  export_failed("ffmpeg couldn't make the video. " + c.line));
        EXPECT_FALSE(fs::exists(out));
        EXPECT_TRUE(no_children_left());
    }
}

// ffmpeg's error output is read while frames stream: a megabyte of it must not stall ffmpeg
// while the encoder waits for it, and the message still has the last line.
TEST(Mp4Encoder, FloodedErrorOutputNeitherStallsNorHidesTheLastLine) {
    test::within(60s, [] {
        TempDir tmp;
        const FakeFfmpeg ffmpeg(
            "head -c 1048576 /dev/zero | tr '\\0' 'x' >&2\n"
            "printf '\\nInvalid data found when processing input\\n' >&2\n"
            "exit 1");
        const fs::path out = tmp.path() / "talk.mp4";
        test::write_file(out, "an older video");
        EXPECT_EQ(encode(solid_frames(40, 256, 256), out, {}),
                  export_failed(
                      "ffmpeg couldn't make the video. Invalid data found when processing input"));
        // A failure leaves the file under the user's name as it was, and nothing else.
        EXPECT_EQ(test::read_file(out), "an older video");
        EXPECT_EQ(test::names_in(tmp.path()), (std::set<std::string>{"talk.mp4"}));
        EXPECT_TRUE(no_children_left());
    });
}

TEST(Mp4Encoder, CancelBeforeTheFirstFrameStartsNothingAndTouchesNothing) {
    TempDir tmp;
    const fs::path log = tmp.path() / "args";
    const FakeFfmpeg ffmpeg(logging_body(log));
    const fs::path out = tmp.path() / "talk.mp4";
    test::write_file(out, "an older video");
    EXPECT_EQ(encode({Cancel{}}, out, {}), export_cancelled());
    EXPECT_EQ(encode({}, out, {}), export_cancelled());  // the queue closed
    EXPECT_FALSE(fs::exists(log));
    EXPECT_EQ(test::read_file(out), "an older video");
}

TEST(Mp4Encoder, FinishBeforeAnyFrameRecordsNothing) {
    TempDir tmp;
    const FakeFfmpeg ffmpeg(logging_body(tmp.path() / "args"));
    EXPECT_EQ(encode({Finish{}}, tmp.path() / "talk.mp4", {}),
              export_failed("No frames were recorded."));
    EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{});
}

// Given the frames' size, ffmpeg starts before the first frame is sent and waits on its input; an
// export that ends before any frame still ends it and leaves the earlier video as it was.
TEST(Mp4Encoder, GivenTheFrameSizeFfmpegStartsBeforeTheFirstFrame) {
    const struct {
        const char* name;
        std::vector<FrameMessage> messages;
        std::optional<ExportOutcome> ended_early;  // none for a saved video
    } cases[] = {
        {"frames", solid_frames(3, 16, 16), std::nullopt},
        {"cancel", solid_frames(0, 16, 16, Cancel{}), export_cancelled()},
        {"queue closed", solid_frames(0, 16, 16, std::nullopt), export_cancelled()},
        {"finish", solid_frames(0, 16, 16), export_failed("No frames were recorded.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const FakeFfmpeg ffmpeg(
            fmt::format("touch \"$0.started\"\n{}", logging_body(tmp.path() / "args")));
        const fs::path out = tmp.path() / "talk.mp4";
        test::write_file(out, "an earlier video");
        const fs::path started = ffmpeg.folder() / "ffmpeg.started";
        bool started_first = false;
        const ExportOutcome outcome =
            encode(c.messages, out, {.start = {.size = FrameSize{16, 16}}, .before_sending = [&] {
                                         started_first = test::appears(started);
                                     }});
        EXPECT_TRUE(started_first);
        if (!c.ended_early) {
            EXPECT_EQ(outcome, export_saved(out));
            EXPECT_EQ(lines_of(test::read_file(tmp.path() / "args")).at(8), "16x16");
        } else {
            EXPECT_EQ(outcome, *c.ended_early);
            EXPECT_EQ(test::read_file(out), "an earlier video");
        }
        // An ffmpeg ended early may not have logged its arguments.
        std::set<std::string> names = test::names_in(tmp.path());
        names.erase("args");
        EXPECT_EQ(names, std::set<std::string>{"talk.mp4"});
        EXPECT_TRUE(no_children_left());
    }
}

// A soundtrack still being mixed: ffmpeg starts before the mix is made and reads it from the pipe,
// the file's bytes (300 KiB, which fill the pipe several times); without a mix after all, ffmpeg,
// which has taken nothing yet, is started again without sound.
TEST(SoundtrackPipeThreads, FfmpegWaitsForTheMixInAPipeOrStartsAgainWithoutIt) {
    const struct {
        const char* name;
        bool made;
    } cases[] = {{"mixed", true}, {"no mix", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::within(30s, [&] {
            TempDir tmp;
            const fs::path mix = tmp.path() / "mix.wav";
            std::string sound;
            for (std::size_t i = 0; i < 300 * 1024; ++i)
                sound += static_cast<char>(i * 7 % 251);
            test::write_file(mix, sound);
            const FakeFfmpeg ffmpeg(
                "printf '%s\\n' \"$*\" >> \"$0.runs\"\n"
                "case \"$*\" in *pipe:3*) cat <&3 > \"$0.sound\" & ;; esac\n"
                "cat > /dev/null\nwait\n" +
                std::string(test::write_fake_video));
            std::promise<void> release;
            const std::unique_ptr<SoundtrackPipe> pipe =
                SoundtrackPipe::start([&c, &mix, released = release.get_future().share()] {
                    released.wait();
                    return c.made ? std::optional(mix) : std::nullopt;
                });
            ASSERT_TRUE(pipe);
            const fs::path runs = ffmpeg.folder() / "ffmpeg.runs";
            bool started_first = false;
            const fs::path out = tmp.path() / "talk.mp4";
            EXPECT_EQ(encode(solid_frames(3, 16, 16), out,
                             {.start = {.size = FrameSize{16, 16}, .mixing = pipe.get()},
                              .before_sending =
                                  [&] {
                                      started_first = test::appears(runs);
                                      release.set_value();
                                  }}),
                      export_saved(out));
            EXPECT_TRUE(started_first) << "ffmpeg started before the mix was made";
            const std::vector<std::string> started = lines_of(test::read_file(runs));
            ASSERT_EQ(started.size(), c.made ? 1u : 2u);
            EXPECT_NE(started[0].find(" -i pipe:3 "), std::string::npos) << started[0];
            if (c.made) {
                EXPECT_TRUE(test::read_file(ffmpeg.folder() / "ffmpeg.sound") == sound);
            } else {
                EXPECT_EQ(started[1].find("pipe:3"), std::string::npos) << started[1];
            }
            EXPECT_TRUE(no_children_left());
        });
    }
}

TEST(Mp4Encoder, AMissingFfmpegCannotStart) {
    TempDir tmp;
    const test::ScopedEnv path("PATH", tmp.path().string());
    EXPECT_EQ(encode(solid_frames(1, 16, 16), tmp.path() / "talk.mp4", {}),
              export_failed("Couldn't start ffmpeg: it was not found."));
    EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{});
}

TEST(Mp4Encoder, AFileThatCannotBeCreatedIsNamedAndStartsNoFfmpeg) {
    TempDir tmp;
    const fs::path log = tmp.path() / "args";
    const FakeFfmpeg ffmpeg(logging_body(log));
    const fs::path out = tmp.path() / "gone" / "talk.mp4";
    EXPECT_EQ(
        encode(solid_frames(2, 16, 16), out, {}),
        export_failed("Couldn't create the file " + out.string() + ": No such file or directory."));
    EXPECT_FALSE(fs::exists(log));
    EXPECT_TRUE(no_children_left());
}

// What ffprobe reads of a file: "key=value" lines.
std::map<std::string, std::string> probe(const fs::path& file) {
    const auto run = run_process(
        {.args = {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                  "-show_entries",
                  "stream=codec_name,pix_fmt,r_frame_rate,nb_read_frames,color_space,color_"
                  "primaries,color_transfer,color_range:format=duration",
                  "-of", "default=noprint_wrappers=1", file.string()},
         .timeout = 60s});
    std::map<std::string, std::string> values;
    if (!run || run->exit_code != 0) return values;
    for (const std::string& line : lines_of(run->output)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return values;
}

TEST(Mp4Encoder, RealFfmpegMakesH264At25FramesASecond) {
    TempDir tmp;
    const fs::path out = tmp.path() / "talk.mp4";
    ASSERT_EQ(encode(solid_frames(12, 64, 48), out, {.length = 0.48f}), export_saved(out));
    const auto values = probe(out);
    EXPECT_EQ(values.at("codec_name"), "h264");
    EXPECT_EQ(values.at("pix_fmt"), "yuv420p");
    EXPECT_EQ(values.at("r_frame_rate"), "25/1");
    EXPECT_EQ(values.at("nb_read_frames"), "12");
    EXPECT_NEAR(std::stod(values.at("duration")), 0.48, 0.001);
    EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{"talk.mp4"});
    EXPECT_TRUE(no_children_left());
}

// Flat colours come back within 2 levels when the video is decoded as BT.709, as HD players
// decode it, and the stream is tagged so: matrix, primaries, transfer and the video range.
TEST(Mp4Encoder, RealFfmpegKeepsFlatColoursDecodedAsBt709) {
    TempDir tmp;
    struct Colour {
        uint8_t r, g, b;
    };
    // Four blocks of 32 × 24 pixels, on the grid of the halved chroma: leaf green, card red, the
    // paper board and a dark board.
    const Colour blocks[2][2] = {{{106, 191, 75}, {228, 87, 46}}, {{250, 250, 240}, {20, 40, 80}}};
    const uint32_t width = 64, height = 48;
    Frame frame = test::solid_frame(width, height, 0, 0, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            const Colour c = blocks[y / 24][x / 32];
            uint8_t* pixel = &frame.pixels[(std::size_t{y} * width + x) * 4];
            pixel[0] = c.r;
            pixel[1] = c.g;
            pixel[2] = c.b;
        }
    }
    std::vector<FrameMessage> messages;
    for (int n = 0; n < 5; ++n)
        messages.emplace_back(Frame{frame.pixels, width, height});
    messages.emplace_back(Finish{});
    const fs::path out = tmp.path() / "flat.mp4";
    ASSERT_EQ(encode(std::move(messages), out, {.length = 0.2f}), export_saved(out));

    const auto values = probe(out);
    EXPECT_EQ(values.at("color_space"), "bt709");
    EXPECT_EQ(values.at("color_primaries"), "bt709");
    EXPECT_EQ(values.at("color_transfer"), "bt709");
    EXPECT_EQ(values.at("color_range"), "tv");

    // Decoded with the BT.709 matrix from the video range whatever the tags say, rounded
    // accurately, so that only the encoding's error remains.
    const fs::path decoded = tmp.path() / "frame.rgb";
    const auto run = run_process(
        {.args = {"ffmpeg", "-v", "error", "-i", out.string(), "-frames:v", "1", "-vf",
                  "scale=in_color_matrix=bt709:in_range=tv:flags=accurate_rnd+full_chroma_int",
                  "-pix_fmt", "rgb24", "-f", "rawvideo", decoded.string()},
         .timeout = 60s});
    ASSERT_TRUE(run.has_value() && run->exit_code == 0) << (run ? run->output : run.error());
    const std::string rgb = test::read_file(decoded);
    ASSERT_EQ(rgb.size(), std::size_t{width} * height * 3);
    for (uint32_t by = 0; by < 2; ++by) {
        for (uint32_t bx = 0; bx < 2; ++bx) {
            const Colour c = blocks[by][bx];
            // The block's middle, away from the ringing at its edges.
            for (uint32_t y = by * 24 + 8; y < by * 24 + 16; ++y) {
                for (uint32_t x = bx * 32 + 8; x < bx * 32 + 24; ++x) {
                    const std::size_t at = (std::size_t{y} * width + x) * 3;
                    const int got[3] = {uint8_t(rgb[at]), uint8_t(rgb[at + 1]),
                                        uint8_t(rgb[at + 2])};
                    const int want[3] = {c.r, c.g, c.b};
                    for (int channel = 0; channel < 3; ++channel) {
                        ASSERT_LE(std::abs(got[channel] - want[channel]), 2)
                            << "(" << want[0] << ", " << want[1] << ", " << want[2]
                            << ") came back as (" << got[0] << ", " << got[1] << ", " << got[2]
                            << ") at " << x << ", " << y;
                    }
                }
            }
        }
    }
    EXPECT_TRUE(no_children_left());
}

// Frames ffmpeg reads in place, from buffers that are handed back and converted into again, make
// the same video as ffmpeg reading the same converted frames from a file.
TEST(Mp4Encoder, FramesReadInPlaceMakeTheVideoOfFfmpegReadingAFile) {
    TempDir tmp;
    const struct { uint32_t width, height; } sizes[] = {{1280, 720}, {320, 180}};
    for (const auto& size : sizes) {
        std::vector<FrameMessage> messages;
        std::string raw;
        for (uint32_t n = 0; n < 10; ++n) {
            Frame frame = test::solid_frame(size.width, size.height, 250, 250, 240);
            for (std::size_t i = 0; i < frame.pixels.size(); i += 4) {
                const std::size_t x = (i / 4) % size.width;
                if ((x + n * 37) % 200 < 40) frame.pixels[i] = uint8_t(n * 25);
            }
            std::vector<uint8_t> yuv(yuv420_size(size.width, size.height));
            rgba_to_yuv420(frame.pixels, size.width, size.height, yuv);
            raw.append(yuv.begin(), yuv.end());
            messages.emplace_back(std::move(frame));
        }
        messages.emplace_back(Finish{});
        const fs::path out = tmp.path() / "talk.mp4";
        ASSERT_EQ(encode(std::move(messages), out, {.length = 0.4f}), export_saved(out));

        const fs::path frames = tmp.path() / "frames.yuv";
        test::write_file(frames, raw);
        std::vector<std::string> args = ffmpeg_video_arguments(
            size.width, size.height, 25.0f, 0.4f, std::nullopt, tmp.path() / "alone.mp4");
        *std::ranges::find(args, "-") = frames.string();
        const auto alone = run_process({.args = args, .timeout = 60s});
        ASSERT_TRUE(alone.has_value() && alone->exit_code == 0);
        EXPECT_TRUE(test::read_file(out) == test::read_file(tmp.path() / "alone.mp4"))
            << size.width;
    }
}

// A re-export cancelled after ffmpeg started ends ffmpeg and removes only its own temporary
// file: the video exported before stays, byte for byte.
TEST(Mp4Encoder, ACancelledReExportLeavesTheEarlierVideo) {
    TempDir tmp;
    const fs::path out = tmp.path() / "talk.mp4";
    ASSERT_EQ(encode(solid_frames(5, 64, 48), out, {.length = 0.2f}), export_saved(out));
    const std::string earlier = test::read_file(out);
    // A queue that closes without an end is a cancel.
    for (std::optional<FrameMessage> end :
         {std::optional<FrameMessage>(Cancel{}), std::optional<FrameMessage>()}) {
        EXPECT_EQ(encode(solid_frames(3, 64, 48, std::move(end)), out, {}), export_cancelled());
        EXPECT_TRUE(test::read_file(out) == earlier);
        EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{"talk.mp4"});
        EXPECT_TRUE(no_children_left());
    }
}

// An ffmpeg that exits with 0 has still failed when it left no whole MP4: the earlier video
// stays under its name.
TEST(Mp4Encoder, AnExitOfZeroWithoutAPlayableVideoFails) {
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"writes nothing", "cat > /dev/null"},
        {"writes no movie box",
         "cat > /dev/null\nfor out; do :; done\n"
         "printf '\\000\\000\\000\\010mdat' > \"$out\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir tmp;
        const FakeFfmpeg ffmpeg(c.body);
        const fs::path out = tmp.path() / "talk.mp4";
        test::write_file(out, "an earlier video");
        EXPECT_EQ(encode(solid_frames(3, 16, 16), out, {}),
                  export_failed("ffmpeg couldn't make the video. It ended without writing a "
                                "playable video."));
        EXPECT_EQ(test::read_file(out), "an earlier video");
        EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{"talk.mp4"});
        EXPECT_TRUE(no_children_left());
    }
}

// An ffmpeg that stops taking its input, or takes it all and never exits, is given up on once
// it has shown no progress for the limit: its whole process group is ended (the process it
// started too, even when both ignore SIGTERM) and the export fails, leaving the earlier video.
TEST(Mp4Encoder, AStalledFfmpegIsEndedAfterTheLimit) {
    // Waits on a process of its own, whose id it leaves beside itself.
    const std::string sleeper = "sleep 60 & echo $! > \"$0.pid\"\nwait";
    const struct {
        const char* name;
        std::string body;
        uint32_t side;  // frames of 640 × 640 fill its input pipe, of 16 × 16 do not
    } cases[] = {
        {"never reads, frames waiting", sleeper, 640},
        {"never reads, all frames sent", sleeper, 16},
        {"reads everything, never exits", "cat > /dev/null\n" + sleeper, 640},
        {"ignores SIGTERM", "trap '' TERM\n" + sleeper, 640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::within(20s, [&] {
            TempDir tmp;
            const FakeFfmpeg ffmpeg(c.body);
            const fs::path out = tmp.path() / "talk.mp4";
            test::write_file(out, "an earlier video");
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(encode(solid_frames(4, c.side, c.side), out, {.stall_limit = 500ms}),
                      export_failed("ffmpeg couldn't make the video. It stopped making progress "
                                    "and was ended."));
            EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
            EXPECT_EQ(test::read_file(out), "an earlier video");
            EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{"talk.mp4"});
            EXPECT_TRUE(no_children_left());
            const std::string sleeper_pid = test::read_file(ffmpeg.folder() / "ffmpeg.pid");
            ASSERT_FALSE(sleeper_pid.empty());
            // Killed, it goes within moments; one that was missed would sleep on.
            const auto give_up = std::chrono::steady_clock::now() + 5s;
            while (process_alive(std::stoi(sleeper_pid)) &&
                   std::chrono::steady_clock::now() < give_up)
                std::this_thread::sleep_for(10ms);
            EXPECT_FALSE(process_alive(std::stoi(sleeper_pid)));
        });
    }
}

// The limit counts from ffmpeg's last progress, not from the start: one that takes its input
// slowly, or keeps writing to its error output, is waited for past it. The slow reader takes at
// most 256 KiB a pause, so the 7 MiB of converted frames take it at least 28 pauses, 2.8 s. (Once
// the input is closed, what the pipe still held, up to a megabyte, must go within the limit.)
TEST(Mp4Encoder, AnFfmpegThatShowsProgressIsWaitedForPastTheLimit) {
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"reads slowly",
         "while [ \"$(dd bs=262144 count=1 status=none | wc -c)\" -gt 0 ]; do sleep 0.1; done"},
        {"writes to its error output",
         "i=0\nwhile [ $i -lt 15 ]; do echo working >&2; sleep 0.2; i=$((i + 1)); done\n"
         "cat > /dev/null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::within(20s, [&] {
            TempDir tmp;
            const FakeFfmpeg ffmpeg(fmt::format("{}\n{}", c.body, test::write_fake_video));
            const fs::path out = tmp.path() / "talk.mp4";
            const auto start = std::chrono::steady_clock::now();
            const ExportOutcome outcome =
                encode(solid_frames(16, 640, 480), out, {.stall_limit = 2s});
            EXPECT_EQ(outcome, export_saved(out)) << outcome.text;
            EXPECT_GT(std::chrono::steady_clock::now() - start, 2s);
            EXPECT_TRUE(no_children_left());
        });
    }
}

}  // namespace
}  // namespace tav
