// Which split of the processors between the export's drawers and ffmpeg gives the shortest export:
// the sample and the 320-item grid (tests/export/grid_project.h) exported at 1080p to MP4 with 1, 2
// and 3 drawers, each run as render_video runs it once the project is prepared (the encoder on a
// thread of its own, the frames from draw_export_frames), the best of two runs each. Run it under
// `taskset` to try other processor counts. The last line is the program's own drawer count's time
// over the best count's.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "bench_run.h"
#include "cards/browser_session.h"
#include "export/encode_video.h"
#include "export/export_drawing.h"
#include "export/export_records.h"
#include "export/frame_queue.h"
#include "export/render_video.h"
#include "model/timing.h"
#include "platform/processors.h"
#include "sample_export.h"
#include "tests/export/grid_project.h"

namespace export_drawers_bench {
namespace {

using namespace tav;
using bench::Clock;
using bench::seconds_since;
namespace fs = std::filesystem;

constexpr uint32_t quality = 1080;
constexpr int runs = 2;
constexpr unsigned most_drawers = 3;

// Seconds the export of the prepared project, `length` seconds long, takes to `out` on `drawers`
// drawers, with render_video's queue and window; says why on standard error when it fails.
std::optional<double> time_export_on_drawers(const bench::PreparedExport& prepared, float length,
                                             const fs::path& out, unsigned drawers) {
    const float fps = frames_per_second(OutputKind::Mp4);
    const uint32_t total = export_frame_count(length, fps);
    const std::optional<std::string> soundtrack =
        prepared.soundtrack ? std::optional(prepared.soundtrack->string()) : std::nullopt;
    ExportOutcome encoded;
    const Clock::time_point start = Clock::now();
    const DrawingEnd drawn = bench::draw_export_into(
        {prepared.project, quality, prepared.project.shape, fps, total}, drawers,
        encoder_held_frames, [&](FrameReceiver receiver) {
            encoded =
                encode_video(std::move(receiver), out, OutputKind::Mp4, fps, length, soundtrack);
        });
    const double secs = seconds_since(start);
    if (drawn != DrawingEnd::AllSent || encoded.end != ExportEnd::Saved) {
        fmt::print(stderr, "The export to {} failed: {}\n", out.string(), encoded.text);
        return std::nullopt;
    }
    return secs;
}

// The best time for each count of drawers, 1 to most_drawers.
std::optional<std::vector<double>> time_splits(const Project& project, const fs::path& out) {
    const float length = compute_total_secs(project);
    const std::optional<bench::PreparedExport> prepared = bench::prepare_for_export(project);
    if (!prepared) return std::nullopt;
    std::vector<double> best(most_drawers, 1e30);
    for (int run = 0; run < runs; ++run) {
        for (unsigned drawers = 1; drawers <= most_drawers; ++drawers) {
            const std::optional<double> secs =
                time_export_on_drawers(*prepared, length, out, drawers);
            if (!secs) return std::nullopt;
            best[drawers - 1] = std::min(best[drawers - 1], *secs);
        }
    }
    return best;
}

}  // namespace

int main(int, char**) {
    const std::optional<fs::path> folder = bench::make_bench_folder();
    if (!folder) return 1;
    const fs::path& dir = *folder;
    const std::optional<Project> sample = bench::read_sample_for_export(dir);
    if (!sample) return 1;
    const std::optional<std::vector<double>> sample_secs = time_splits(*sample, dir / "leaf.mp4");
    if (!sample_secs) return 1;
    const std::optional<std::vector<double>> grid_secs =
        time_splits(test::grid_project(0.1f), dir / "grid.mp4");
    if (!grid_secs) return 1;
    close_card_engine();
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    const unsigned chosen = export_drawer_count();
    fmt::print("{} processors usable; the export takes {} drawers\n", usable_processors(), chosen);
    fmt::print("drawers   sample   grid\n");
    for (unsigned drawers = 1; drawers <= most_drawers; ++drawers) {
        fmt::print("{:>7} {:>7.2f}s {:>6.2f}s\n", drawers, (*sample_secs)[drawers - 1],
                   (*grid_secs)[drawers - 1]);
    }
    // Both projects' times added: the split that serves both best.
    std::vector<double> sums;
    for (unsigned k = 0; k < most_drawers; ++k)
        sums.push_back((*sample_secs)[k] + (*grid_secs)[k]);
    fmt::print("export_drawers: {:.3f} (goal: at most 1.05)\n",
               sums[chosen - 1] / std::ranges::min(sums));
    return 0;
}

}  // namespace export_drawers_bench
