// Exports the sample project at 1080p to MP4 as render_video does, and in the same run has ffmpeg
// alone encode the export's own frames (export_against_ffmpeg.h): the least the export can take.
// It prints how fast the frames are drawn with the encoder out of the way (as the export draws
// them, on its drawers, each frame let go once sent), how fast ffmpeg encodes them, and how long
// the whole export takes. The line before last is the drawing's speed over ffmpeg's, which must
// leave room for drawing to hide behind the encoder; the last line is the export's time over
// ffmpeg's alone. The card and the mix are made once before timing, so both sides find them ready;
// runs are taken in pairs, and the median of three pairs' ratios is given.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#include <fmt/core.h>

#include "bench_run.h"
#include "cards/browser_session.h"
#include "export/export_drawing.h"
#include "export/frame_queue.h"
#include "export/offscreen_renderer.h"
#include "export/render_video.h"
#include "export_against_ffmpeg.h"
#include "model/timing.h"
#include "sample_export.h"

namespace export_bench {
namespace {

using namespace tav;
using bench::Clock;
using bench::seconds_since;
namespace fs = std::filesystem;

constexpr uint32_t quality = 1080;
constexpr float fps = 25.0f;
constexpr int runs = 3;

// Seconds the export's own drawing of every frame takes (its drawers, its window ahead) when each
// frame is let go as soon as it is sent; says why on standard error when it fails.
std::optional<double> time_drawing(const Project& project, uint32_t frames) {
    const Clock::time_point start = Clock::now();
    const DrawingEnd drawn = bench::draw_export_into(
        {project, quality, project.shape, fps, frames}, export_drawer_count(), 0,
        [](FrameReceiver receiver) {
            while (std::optional<FrameMessage> message = receiver.receive()) {
                auto* frame = std::get_if<Frame>(&*message);
                if (frame == nullptr) return;
                receiver.recycle(std::move(frame->pixels));
            }
        });
    const double secs = seconds_since(start);
    if (drawn != DrawingEnd::AllSent) {
        fmt::print(stderr, "The frames were not all drawn.\n");
        return std::nullopt;
    }
    return secs;
}

}  // namespace

int main(int, char**) {
    const std::optional<fs::path> folder = bench::make_bench_folder();
    if (!folder) return 1;
    const fs::path& dir = *folder;
    const std::optional<Project> read = bench::read_sample_for_export(dir);
    if (!read) return 1;
    const Project& sample = *read;
    const float length = compute_total_secs(sample);
    const std::optional<bench::PreparedExport> prepared = bench::prepare_for_export(sample);
    if (!prepared) return 1;

    OffscreenOutput output = make_offscreen_renderer(prepared->project, quality, sample.shape);
    const uint32_t width = output.renderer.frame_width;
    const uint32_t height = output.renderer.frame_height;
    const uint32_t frames = export_frame_count(length, fps);
    const std::optional<std::vector<std::string>> alone = bench::ffmpeg_alone_on_export_frames(
        output, *prepared, length, dir / "frames.yuv", dir / "alone.mp4");
    if (!alone) return 1;
    // Then drawn as the export draws them, with the encoder out of the way: each frame's buffer
    // goes straight back to the drawers.
    double drawing_secs = 1e30;
    for (int run = 0; run < runs; ++run) {
        const std::optional<double> drawing_run = time_drawing(prepared->project, frames);
        if (!drawing_run) return 1;
        drawing_secs = std::min(drawing_secs, *drawing_run);
    }
    const std::optional<bench::ExportAgainstFfmpeg> times =
        bench::time_export_against_ffmpeg(*alone, sample, dir / "leaf.mp4", quality, runs);
    if (!times) return 1;
    close_card_engine();
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    fmt::print("sample: {} frames of {}x{} ({:.1f} s of video)\n", frames, width, height, length);
    const double drawing_fps = frames / drawing_secs;
    const double encoder_fps = frames / times->alone_secs;
    fmt::print("drawing alone: {:.1f} frames/s on {} drawers\n", drawing_fps,
               export_drawer_count());
    fmt::print("ffmpeg alone: {:.1f} frames/s ({:.2f} s at best)\n", encoder_fps,
               times->alone_secs);
    fmt::print("whole export: {:.2f} s at best\n", times->export_secs);
    fmt::print("drawing: {:.2f} (goal: at least 1.5)\n", drawing_fps / encoder_fps);
    fmt::print("export: {:.3f} (goal: at most 1.25)\n", times->ratio);
    return 0;
}

}  // namespace export_bench
