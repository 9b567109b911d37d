// Feeds 250 frames of 1920x1080 to the MP4 encoder as an export does, from another thread through
// the frame queue, and in the same run has ffmpeg alone read the same raw RGBA frames from a file
// and make the same video: the encoder must add next to nothing to what ffmpeg takes anyway. Before
// that it makes GIFs of 10 s and of 60 s at 360 pixels, each in a child process of its own, and
// prints their peak memory, which must not grow with the length. The last line is the time of
// feeding the encoder over ffmpeg's own: runs are taken in pairs, one right after the other, and
// the median of five pairs' ratios is given, which stands up best to a machine busy with other
// work.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <fmt/core.h>

#include "bench_run.h"
#include "child_measure.h"
#include "export/encode_video.h"
#include "export/export_records.h"
#include "export/frame_queue.h"
#include "feed_encoder.h"

namespace encode_bench {
namespace {

using namespace tav;
using bench::Clock;
using bench::feed_encoder;
using bench::seconds_since;
namespace fs = std::filesystem;

constexpr uint32_t video_width = 1920;
constexpr uint32_t video_height = 1080;
constexpr std::size_t video_frames = 250;
// Frames made before timing; the video cycles through them.
constexpr std::size_t distinct_frames = 25;
constexpr uint32_t gif_width = 640;
constexpr uint32_t gif_height = 360;
constexpr int runs = 5;

// A board-like frame: light paper with a soft gradient, dark strokes and a block that moves.
template <class Bytes>
void draw_frame(std::size_t n, uint32_t width, uint32_t height, Bytes& rgba) {
    rgba.resize(std::size_t{width} * height * 4);
    const uint32_t block_x = static_cast<uint32_t>(n * 23) % width;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(std::size_t{y} * width + x) * 4];
            const bool stroke = (x / 3 + y / 2 + n) % 97 < 2 && y % 211 > 40;
            const bool block = x - block_x < width / 8 && y > height / 3 && y < height / 2;
            const auto paper = static_cast<uint8_t>(236 + (x + y) % 16);
            p[0] = block ? 232 : stroke ? 30 : paper;
            p[1] = block ? 112 : stroke ? 30 : paper;
            p[2] = block ? 46 : stroke ? 34 : static_cast<uint8_t>(paper - 4);
            p[3] = 255;
        }
    }
}

}  // namespace

int main(int, char**) {
    const std::optional<fs::path> folder = bench::make_bench_folder();
    if (!folder) return 1;
    const fs::path& dir = *folder;

    // GIFs first, while this process runs one thread (each child forks from it).
    const double gif_fps = frames_per_second(OutputKind::Gif);
    std::vector<std::pair<int, bench::Measure>> gifs;
    for (const int secs : {10, 60}) {
        const auto count = static_cast<std::size_t>(secs * gif_fps);
        const auto measure = bench::in_child(1, [&] {
            return feed_encoder(dir / "talk.gif", OutputKind::Gif, count, gif_width, gif_height,
                                [](std::size_t n, FramePixels& pixels) {
                                    draw_frame(n, gif_width, gif_height, pixels);
                                })
                       .end == ExportEnd::Saved;
        });
        if (!measure) {
            fmt::print(stderr, "The {} s GIF failed.\n", secs);
            return 1;
        }
        gifs.emplace_back(secs, *measure);
    }

    std::vector<std::vector<uint8_t>> frames;
    for (std::size_t n = 0; n < distinct_frames; ++n)
        draw_frame(n, video_width, video_height, frames.emplace_back());
    const fs::path raw = dir / "frames.rgba";
    {
        std::ofstream out(raw, std::ios::binary);
        for (std::size_t n = 0; n < video_frames; ++n) {
            const std::vector<uint8_t>& frame = frames[n % distinct_frames];
            out.write(reinterpret_cast<const char*>(frame.data()),
                      static_cast<std::streamsize>(frame.size()));
        }
    }
    const float fps = frames_per_second(OutputKind::Mp4);
    const float length = static_cast<float>(video_frames) / fps;
    const std::vector<std::string> alone =
        bench::ffmpeg_alone_from_rgba(ffmpeg_video_arguments(video_width, video_height, fps, length,
                                                             std::nullopt, dir / "alone.mp4"),
                                      raw);

    double fed_secs = 1e30;
    double alone_secs = 1e30;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        const std::optional<double> alone_run = bench::time_ffmpeg_alone(alone);
        if (!alone_run) return 1;
        alone_secs = std::min(alone_secs, *alone_run);

        const Clock::time_point start = Clock::now();
        const ExportOutcome fed =
            feed_encoder(dir / "talk.mp4", OutputKind::Mp4, video_frames, video_width, video_height,
                         [&frames](std::size_t n, FramePixels& pixels) {
                             pixels.assign(frames[n % distinct_frames].begin(),
                                           frames[n % distinct_frames].end());
                         });
        if (fed.end != ExportEnd::Saved) {
            fmt::print(stderr, "The encoder failed: {}\n", fed.text);
            return 1;
        }
        const double fed_run = seconds_since(start);
        fed_secs = std::min(fed_secs, fed_run);
        ratios.push_back(fed_run / *alone_run);
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    for (const auto& [secs, measure] : gifs) {
        const double all_frames = secs * gif_fps * gif_width * gif_height * 4.0 / (1024.0 * 1024.0);
        fmt::print(
            "GIF of {} s at {}x{}: {:.1f} s, peak memory {:.1f} MiB (every frame: {:.0f} MiB)\n",
            secs, gif_width, gif_height, measure.ms / 1000.0, measure.peak_mib, all_frames);
    }
    fmt::print(
        "{} frames of {}x{}, at best: fed to the encoder {:.2f} s, ffmpeg reading a file {:.2f} "
        "s\n",
        video_frames, video_width, video_height, fed_secs, alone_secs);
    std::ranges::sort(ratios);
    fmt::print("encode: {:.3f} (goal: at most 1.05)\n", ratios[ratios.size() / 2]);
    return 0;
}

}  // namespace encode_bench
