// Exports the sample project at 1080p to MP4 as render_video does, and in the same run has ffmpeg
// alone encode the same frames, drawn once beforehand into a raw file, with the same arguments
// and the same soundtrack. It prints how fast the frames are drawn with the encoder out of the
// way, how fast ffmpeg encodes them, and how long the whole export takes. The line before last is
// the drawing's speed over ffmpeg's, which must leave room for drawing to hide behind the
// encoder; the last line is the export's time over ffmpeg's alone. The card and the mix
// are made once before timing, so both sides find them ready; runs are taken in pairs, and the
// median of three pairs' ratios is given.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "bench_run.h"
#include "cards/browser_session.h"
#include "export/encode_video.h"
#include "export/export_frame.h"
#include "export/offscreen_renderer.h"
#include "export/render_video.h"
#include "model/timing.h"
#include "sample_export.h"

namespace {

using namespace tav;
using bench::Clock;
using bench::seconds_since;
namespace fs = std::filesystem;

constexpr uint32_t quality = 1080;
constexpr float fps = 25.0f;
constexpr int runs = 3;

}  // namespace

int main() {
    const std::optional<fs::path> folder = bench::make_bench_folder();
    if (!folder) return 1;
    const fs::path& dir = *folder;
    const std::optional<Project> read = bench::read_sample_for_export(dir);
    if (!read) return 1;
    const Project& sample = *read;
    const float length = compute_total_secs(sample);
    const std::optional<bench::PreparedSample> prepared = bench::prepare_sample(sample);
    if (!prepared) return 1;
    const std::optional<fs::path>& soundtrack = prepared->soundtrack;

    // The frames, drawn once with the encoder out of the way.
    OffscreenOutput output = make_offscreen_renderer(prepared->project, quality, sample.shape);
    const uint32_t width = output.renderer.frame_width;
    const uint32_t height = output.renderer.frame_height;
    const uint32_t frames = export_frame_count(length, fps);
    const fs::path raw = dir / "frames.rgba";
    double drawing_secs = 0.0;
    {
        ExportFrameDrawer drawer(output, fps);
        std::vector<uint8_t> pixels(std::size_t{width} * height * 4);
        std::ofstream out(raw, std::ios::binary);
        for (uint32_t u = 0; u < frames; ++u) {
            const Clock::time_point start = Clock::now();
            drawer.draw(static_cast<float>(u) * (1.0f / fps), pixels);
            drawing_secs += seconds_since(start);
            out.write(reinterpret_cast<const char*>(pixels.data()),
                      static_cast<std::streamsize>(pixels.size()));
        }
    }
    std::vector<std::string> alone = ffmpeg_video_arguments(
        width, height, fps, length, soundtrack ? std::optional(soundtrack->string()) : std::nullopt,
        dir / "alone.mp4");
    *std::ranges::find(alone, "-") = raw.string();

    double alone_secs = 1e30;
    double export_secs = 1e30;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        const std::optional<double> alone_run = bench::time_ffmpeg_alone(alone);
        if (!alone_run) return 1;
        alone_secs = std::min(alone_secs, *alone_run);

        const std::optional<double> export_run =
            bench::time_export(sample, dir / "leaf.mp4", quality);
        if (!export_run) return 1;
        export_secs = std::min(export_secs, *export_run);
        ratios.push_back(*export_run / *alone_run);
    }
    close_card_engine();
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    fmt::print("sample: {} frames of {}x{} ({:.1f} s of video)\n", frames, width, height, length);
    const double drawing_fps = frames / drawing_secs;
    const double encoder_fps = frames / alone_secs;
    fmt::print("drawing alone: {:.1f} frames/s\n", drawing_fps);
    fmt::print("ffmpeg alone: {:.1f} frames/s ({:.2f} s at best)\n", encoder_fps, alone_secs);
    fmt::print("whole export: {:.2f} s at best\n", export_secs);
    fmt::print("drawing: {:.2f} (goal: at least 1.5)\n", drawing_fps / encoder_fps);
    std::ranges::sort(ratios);
    fmt::print("export: {:.3f} (goal: at most 1.25)\n", ratios[ratios.size() / 2]);
}
