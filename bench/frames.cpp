// Exports the sample project at 1080p to a folder of PNG frames and to an MP4 as render_video does,
// in the same run, and prints each export's time. The last line is the PNG frames' time over the
// MP4's: a folder of pictures must take no longer than the video. The card and the mix are made
// once before timing, so both exports find them ready; runs are taken in pairs, and the median of
// three pairs' ratios is given.

#include <algorithm>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "bench_run.h"
#include "cards/browser_session.h"
#include "export/offscreen_renderer.h"
#include "export/render_video.h"
#include "model/timing.h"
#include "sample_export.h"

namespace frames_bench {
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
    const std::optional<Project> read = bench::read_sample_for_export(dir);
    if (!read) return 1;
    const Project& sample = *read;
    if (!bench::prepare_for_export(sample)) return 1;

    const fs::path frames_folder = dir / "frames";
    const fs::path video = dir / "leaf.mp4";
    double frames_best = 1e30;
    double video_best = 1e30;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        // Each run writes its pictures into a new folder, not over the last run's.
        std::error_code ignored;
        fs::remove_all(frames_folder, ignored);
        const std::optional<double> frames_secs =
            bench::time_export(sample, frames_folder, quality);
        if (!frames_secs) return 1;
        const std::optional<double> video_secs = bench::time_export(sample, video, quality);
        if (!video_secs) return 1;
        fmt::print("pair {}: PNG frames {:.2f} s, MP4 {:.2f} s\n", run + 1, *frames_secs,
                   *video_secs);
        frames_best = std::min(frames_best, *frames_secs);
        video_best = std::min(video_best, *video_secs);
        ratios.push_back(*frames_secs / *video_secs);
    }
    close_card_engine();
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    const float length = compute_total_secs(sample);
    const FrameSize size = offscreen_frame_size(quality, sample.shape);
    fmt::print("sample: {} frames of {}x{} ({:.1f} s of video)\n",
               export_frame_count(length, frames_per_second(OutputKind::Frames)), size.width,
               size.height, length);
    fmt::print("PNG frames: {:.2f} s at best\n", frames_best);
    fmt::print("MP4: {:.2f} s at best\n", video_best);
    std::ranges::sort(ratios);
    fmt::print("frames: {:.3f} (goal: at most 1.0)\n", ratios[ratios.size() / 2]);
    return 0;
}

}  // namespace frames_bench
