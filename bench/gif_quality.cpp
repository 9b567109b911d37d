// Exports the sample project at 360 pixels to PNG frames, takes the frames a GIF shows (every
// other one: a GIF runs at half the rate) and makes a GIF of them twice: with the program's own
// encoder and with ffmpeg alone (palettegen and paletteuse). Then exports the sample as a GIF, as
// the program does. Prints the sizes and each GIF's PSNR against the frames, frame by frame, every
// GIF read back by ffmpeg. The last lines are the encoder's GIF's size over ffmpeg's (goal: at most
// 1.5) and its median PSNR less ffmpeg's (goal: at least 0), then the exported GIF's size over
// ffmpeg's (goal: at most 1.5) and its PSNR less ffmpeg's in its worst frame (goal: at least 0).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include <fmt/core.h>

#include "bench_run.h"
#include "cards/browser_session.h"
#include "export/export_records.h"
#include "feed_encoder.h"
#include "gfx/png.h"
#include "platform/process.h"
#include "sample_export.h"

namespace gif_quality_bench {
namespace {

using namespace tav;
namespace fs = std::filesystem;

constexpr uint32_t quality = 360;

bool run_ffmpeg(std::vector<std::string> args) {
    args.insert(args.begin(), {"ffmpeg", "-y", "-loglevel", "error"});
    const auto run = run_process({.args = args});
    if (run && run->exit_code == 0) return true;
    fmt::print(stderr, "ffmpeg failed: {}\n", run ? run->output : run.error());
    return false;
}

// A GIF's PSNR against the numbered PNG frames, frame by frame, and over all the frames (from their
// mean squared error), both read by ffmpeg as RGB; the GIF is first sampled at the frames' rate,
// as its merged frames last longer.
struct GifScores {
    std::vector<double> frames;
    double overall = 0.0;
};

double psnr_of(double mse) {
    return mse > 0.0 ? 10.0 * std::log10(255.0 * 255.0 / mse) : 100.0;
}

std::optional<GifScores> gif_psnr(const fs::path& gif, const fs::path& frames,
                                  const fs::path& log) {
    const float fps = frames_per_second(OutputKind::Gif);
    if (!run_ffmpeg({"-i", gif.string(), "-framerate", fmt::format("{}", fps), "-i",
                     (frames / "%05d.png").string(), "-lavfi",
                     fmt::format("[0:v]fps={},format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr="
                                 "stats_file={}",
                                 fps, log.string()),
                     "-f", "null", "-"})) {
        return std::nullopt;
    }
    std::ifstream in(log);
    GifScores scores;
    double squares = 0.0;
    // A figure of the line, after its name: "mse_avg:12.5 ...".
    auto figure = [](const std::string& line, std::string_view name) {
        const std::size_t at = line.find(name);
        if (at == std::string::npos) return std::string();
        const std::size_t from = at + name.size();
        return line.substr(from, line.find(' ', from) - from);
    };
    for (std::string line; std::getline(in, line);) {
        const std::string mse = figure(line, "mse_avg:");
        if (mse.empty()) continue;
        squares += std::stod(mse);
        scores.frames.push_back(psnr_of(std::stod(mse)));
    }
    if (scores.frames.empty()) return std::nullopt;
    scores.overall = psnr_of(squares / static_cast<double>(scores.frames.size()));
    return scores;
}

std::size_t frames_under(const std::vector<double>& values, double floor) {
    return static_cast<std::size_t>(
        std::ranges::count_if(values, [&](double v) { return v < floor; }));
}

}  // namespace

int main(int, char**) {
    const std::optional<fs::path> folder = bench::make_bench_folder();
    if (!folder) return 1;
    const fs::path& dir = *folder;
    const std::optional<Project> read = bench::read_sample_for_export(dir);
    if (!read) return 1;
    const Project& sample = *read;
    if (!bench::prepare_for_export(sample)) return 1;
    const fs::path all_frames = dir / "all";
    if (!bench::time_export(sample, all_frames, quality)) return 1;
    close_card_engine();

    // Frame n of the GIF is drawn at n / 12.5 s, where the 25 fps export drew frame 2n.
    const fs::path frames = dir / "gif_frames";
    fs::create_directories(frames);
    std::vector<gfx::RgbaImage> pictures;
    for (std::size_t n = 0;; ++n) {
        const fs::path from = all_frames / fmt::format("frame_{:05}.png", 2 * n + 1);
        if (!fs::exists(from)) break;
        fs::copy_file(from, frames / fmt::format("{:05}.png", n + 1));
        std::expected<gfx::RgbaImage, std::string> picture = gfx::read_png(from);
        if (!picture) {
            fmt::print(stderr, "{} couldn't be read: {}\n", from.string(), picture.error());
            return 1;
        }
        pictures.push_back(std::move(*picture));
    }
    if (pictures.empty()) return 1;

    const fs::path ours = dir / "ours.gif";
    const ExportOutcome made =
        bench::feed_encoder(ours, OutputKind::Gif, pictures.size(), pictures[0].width,
                            pictures[0].height, [&](std::size_t n, FramePixels& pixels) {
                                pixels.assign(pictures[n].bytes.begin(), pictures[n].bytes.end());
                            });
    if (made.end != ExportEnd::Saved) {
        fmt::print(stderr, "The GIF failed: {}\n", made.text);
        return 1;
    }
    const fs::path theirs = dir / "ffmpeg.gif";
    if (!run_ffmpeg({"-framerate", fmt::format("{}", frames_per_second(OutputKind::Gif)), "-i",
                     (frames / "%05d.png").string(), "-vf",
                     "split[a][b];[a]palettegen[p];[b][p]paletteuse", theirs.string()})) {
        return 1;
    }
    const fs::path exported = dir / "exported.gif";
    if (!bench::time_export(sample, exported, quality)) return 1;
    const std::optional<GifScores> our_scores = gif_psnr(ours, frames, dir / "ours.log");
    const std::optional<GifScores> their_scores = gif_psnr(theirs, frames, dir / "ffmpeg.log");
    const std::optional<GifScores> exported_scores =
        gif_psnr(exported, frames, dir / "exported.log");
    if (!our_scores || !their_scores || !exported_scores) return 1;
    if (exported_scores->frames.size() != their_scores->frames.size()) {
        fmt::print(stderr, "The exported GIF shows {} frames, ffmpeg's {}.\n",
                   exported_scores->frames.size(), their_scores->frames.size());
        return 1;
    }
    const double our_mb = static_cast<double>(fs::file_size(ours)) / 1e6;
    const double their_mb = static_cast<double>(fs::file_size(theirs)) / 1e6;
    const double exported_mb = static_cast<double>(fs::file_size(exported)) / 1e6;
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    // The exported GIF against ffmpeg's, frame by frame: the frames where it is worse, and by how
    // much in the worst.
    std::size_t worse = 0;
    double worst = std::numeric_limits<double>::infinity();
    for (std::size_t n = 0; n < their_scores->frames.size(); ++n) {
        const double ahead = exported_scores->frames[n] - their_scores->frames[n];
        worse += ahead < 0.0 ? 1 : 0;
        worst = std::min(worst, ahead);
    }
    constexpr double floor_db = 40.0;
    auto print_scores = [&](std::string_view name, double mb, const GifScores& scores) {
        fmt::print(
            "{}: {:.2f} MB, PSNR median {:.2f} dB, over all frames {:.2f} dB, lowest "
            "{:.2f} dB, {} frames under {:.0f} dB\n",
            name, mb, bench::median(scores.frames), scores.overall, std::ranges::min(scores.frames),
            frames_under(scores.frames, floor_db), floor_db);
    };
    fmt::print("sample: {} GIF frames of {}x{}\n", pictures.size(), pictures[0].width,
               pictures[0].height);
    print_scores("this encoder's GIF of the frames", our_mb, *our_scores);
    print_scores("ffmpeg's GIF of the frames", their_mb, *their_scores);
    print_scores("the exported GIF", exported_mb, *exported_scores);
    fmt::print("the exported GIF is below ffmpeg's in {} of {} frames\n", worse,
               their_scores->frames.size());
    fmt::print("size: {:.3f} (goal: at most 1.5)\n", our_mb / their_mb);
    fmt::print("PSNR: {:+.2f} dB (goal: at least 0)\n",
               bench::median(our_scores->frames) - bench::median(their_scores->frames));
    fmt::print("exported size: {:.3f} (goal: at most 1.5)\n", exported_mb / their_mb);
    fmt::print("exported PSNR, worst frame: {:+.2f} dB (goal: at least 0)\n", worst);
    return 0;
}

}  // namespace gif_quality_bench
