// Exports the sample project as render_video and render_still do, each export in a child process
// of its own, and prints the peak memory of that process alone (ffmpeg and the browser are
// processes of their own and do not count): the sample at 1080p as an MP4, a GIF, PNG frames and a
// still, as an MP4 at 2160p, and the sample's items drawn, held and moved four times as slowly, as
// an MP4 at 1080p: the same items over a longer video (more items would hold more pictures). The
// last line is the worst of three ratios: the highest 1080p peak over 450 MiB, the 2160p peak over
// 1 GiB, and the longer video's peak over 1.05 times the sample's, so memory must neither pass its
// bounds nor grow with the video's length.

#include <algorithm>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include <fmt/core.h>

#include "bench_run.h"
#include "cards/browser_session.h"
#include "child_measure.h"
#include "export/render_still.h"
#include "export/render_video.h"
#include "model/timing.h"
#include "sample_export.h"

namespace export_memory_bench {
namespace {

using namespace tav;
namespace fs = std::filesystem;

constexpr double goal_1080_mib = 450.0;
constexpr double goal_2160_mib = 1024.0;
constexpr double most_growth = 1.05;

// The project with each item's drawing, pause and move `times` times as long.
Project slowed(const Project& project, float times) {
    Project longer = project;
    for (Element& element : longer.elements) {
        element.draw_secs *= times;
        element.pause_secs *= times;
        element.move_secs *= times;
    }
    return longer;
}

// The peak of one export in a child process, in MiB; says why on standard error when it fails.
std::optional<double> export_peak(const Project& project, uint32_t quality, const fs::path& out) {
    const std::optional<bench::Measure> measure = bench::in_child(1, [&] {
        ExportProgress progress;
        const ExportOutcome exported = render_video(project, out, quality, project.shape, progress);
        close_card_engine();
        if (exported.end != ExportEnd::Saved) {
            fmt::print(stderr, "The export failed: {}\n", exported.text);
            return false;
        }
        return true;
    });
    if (!measure) return std::nullopt;
    fmt::print("{:.1f} s of video at {}p to {}: {:.0f} MiB at peak, exported in {:.1f} s\n",
               compute_total_secs(project), quality, out.filename().string(),
               measure->whole_peak_mib, measure->ms / 1000.0);
    return measure->whole_peak_mib;
}

// The same for a still of the board halfway through.
std::optional<double> still_peak(const Project& project, uint32_t quality, const fs::path& out) {
    const std::optional<bench::Measure> measure = bench::in_child(1, [&] {
        ExportProgress progress;
        const std::expected<void, std::string> drawn = render_still(
            project, compute_total_secs(project) / 2.0f, out, quality, project.shape, progress);
        close_card_engine();
        if (!drawn) {
            fmt::print(stderr, "The still failed: {}\n", drawn.error());
            return false;
        }
        return true;
    });
    if (!measure) return std::nullopt;
    fmt::print("A still at {}p to {}: {:.0f} MiB at peak, drawn in {:.1f} s\n", quality,
               out.filename().string(), measure->whole_peak_mib, measure->ms / 1000.0);
    return measure->whole_peak_mib;
}

}  // namespace

int main(int, char**) {
    const std::optional<fs::path> folder = bench::make_bench_folder();
    if (!folder) return 1;
    const fs::path& dir = *folder;
    const std::optional<Project> sample = bench::read_sample_for_export(dir);
    if (!sample) return 1;
    // This process runs no thread of its own: each export forks from it.
    const fs::path out = dir / "leaf.mp4";
    const std::optional<double> once = export_peak(*sample, 1080, out);
    const std::optional<double> gif = export_peak(*sample, 1080, dir / "leaf.gif");
    const std::optional<double> frames = export_peak(*sample, 1080, dir / "frames");
    const std::optional<double> still = still_peak(*sample, 1080, dir / "leaf.png");
    const std::optional<double> large = export_peak(*sample, 2160, out);
    const std::optional<double> four_times = export_peak(slowed(*sample, 4.0f), 1080, out);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    if (!once || !gif || !frames || !still || !large || !four_times) return 1;

    const double most_1080 = std::max({*once, *gif, *frames, *still});
    const double ratio = std::max(
        {most_1080 / goal_1080_mib, *large / goal_2160_mib, *four_times / (most_growth * *once)});
    fmt::print("export_memory: {:.3f} (goal: at most 1.0)\n", ratio);
    return 0;
}

}  // namespace export_memory_bench
