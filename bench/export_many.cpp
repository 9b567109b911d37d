// Exports a board of 320 items, a 20 × 16 grid of short handwritten and typeset texts and line
// drawings drawn one after another, at 1080p to MP4 as render_video does, and in the same run has
// ffmpeg alone encode the export's own frames (export_against_ffmpeg.h). Every item's camera holds
// the whole grid, so the view never moves and nothing is blurred: each frame draws every item on
// the board so far. It prints the first and the last frame's drawing time, ffmpeg's time and the
// whole export's; the last line is the export's time over ffmpeg's alone, the median of three
// pairs' ratios.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "bench_run.h"
#include "best_time.h"
#include "export/export_frame.h"
#include "export/export_records.h"
#include "export/offscreen_renderer.h"
#include "export/render_video.h"
#include "export_against_ffmpeg.h"
#include "model/timing.h"
#include "sample_export.h"
#include "tests/export/grid_project.h"

namespace export_many_bench {
namespace {

using namespace tav;
namespace fs = std::filesystem;

constexpr uint32_t quality = 1080;
constexpr int runs = 3;

}  // namespace

int main(int, char**) {
    const std::optional<fs::path> folder = bench::make_bench_folder();
    if (!folder) return 1;
    const fs::path& dir = *folder;
    bench::export_from_folder(dir);
    const Project grid = test::grid_project(0.1f);
    const float length = compute_total_secs(grid);
    const std::optional<bench::PreparedExport> prepared = bench::prepare_for_export(grid);
    if (!prepared) return 1;

    OffscreenOutput output = make_offscreen_renderer(prepared->project, quality, grid.shape);
    const uint32_t width = output.renderer.frame_width;
    const uint32_t height = output.renderer.frame_height;
    const float fps = frames_per_second(OutputKind::Mp4);
    const uint32_t frames = export_frame_count(length, fps);
    // The first frame holds only the board; the last every item.
    double first_ms = 0.0;
    double last_ms = 0.0;
    {
        ExportFrameDrawer drawer(output);
        std::vector<uint8_t> pixels(std::size_t{width} * height * 4);
        first_ms = bench::best_ms([&] { drawer.draw(0.0f, pixels); });
        const float last = static_cast<float>(frames - 1) * (1.0f / fps);
        last_ms = bench::best_ms([&] { drawer.draw(last, pixels); });
    }
    const std::optional<std::vector<std::string>> alone = bench::ffmpeg_alone_on_export_frames(
        output, *prepared, length, dir / "frames.yuv", dir / "alone.mp4");
    if (!alone) return 1;
    const std::optional<bench::ExportAgainstFfmpeg> times =
        bench::time_export_against_ffmpeg(*alone, grid, dir / "grid.mp4", quality, runs);
    if (!times) return 1;
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    fmt::print("grid: {} items, {} frames of {}x{} ({:.1f} s of video)\n", grid.elements.size(),
               frames, width, height, length);
    fmt::print("drawing a frame: {:.1f} ms first, {:.1f} ms last\n", first_ms, last_ms);
    fmt::print("ffmpeg alone: {:.1f} frames/s ({:.2f} s at best)\n", frames / times->alone_secs,
               times->alone_secs);
    fmt::print("whole export: {:.2f} s at best\n", times->export_secs);
    fmt::print("export_many: {:.3f} (goal: at most 1.5)\n", times->ratio);
    return 0;
}

}  // namespace export_many_bench
