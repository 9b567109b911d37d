// Exports the sample project at 360 pixels to PNG frames, takes the frames a GIF shows (every
// other one: a GIF runs at half the rate) and makes a GIF of them twice: with the program's own
// encoder and with ffmpeg alone (palettegen and paletteuse). Prints both sizes and the median over
// the frames of each GIF's PSNR against the frames, both GIFs read back by ffmpeg. The last lines
// are the program's GIF's size over ffmpeg's (goal: at most 1.5) and its PSNR less ffmpeg's (goal:
// at least 0).

#include <algorithm>
#include <cstddef>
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

// The median over the frames of the GIF's PSNR against the numbered PNG frames, both read by
// ffmpeg as RGB; the GIF is first sampled at the frames' rate, as its merged frames last longer.
std::optional<double> median_psnr(const fs::path& gif, const fs::path& frames,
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
    std::vector<double> values;
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find("psnr_avg:");
        if (at == std::string::npos) continue;
        const std::string value = line.substr(at + 9, line.find(' ', at) - at - 9);
        values.push_back(value == "inf" ? 100.0 : std::stod(value));
    }
    if (values.empty()) return std::nullopt;
    std::ranges::sort(values);
    return values[values.size() / 2];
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
    const std::optional<double> our_psnr = median_psnr(ours, frames, dir / "ours.log");
    const std::optional<double> their_psnr = median_psnr(theirs, frames, dir / "ffmpeg.log");
    if (!our_psnr || !their_psnr) return 1;
    const double our_mb = static_cast<double>(fs::file_size(ours)) / 1e6;
    const double their_mb = static_cast<double>(fs::file_size(theirs)) / 1e6;
    std::error_code ignored;
    fs::remove_all(dir, ignored);

    fmt::print("sample: {} GIF frames of {}x{}\n", pictures.size(), pictures[0].width,
               pictures[0].height);
    fmt::print("this GIF: {:.2f} MB, PSNR median {:.2f} dB\n", our_mb, *our_psnr);
    fmt::print("ffmpeg's GIF: {:.2f} MB, PSNR median {:.2f} dB\n", their_mb, *their_psnr);
    fmt::print("size: {:.3f} (goal: at most 1.5)\n", our_mb / their_mb);
    fmt::print("PSNR: {:+.2f} dB (goal: at least 0)\n", *our_psnr - *their_psnr);
    return 0;
}

}  // namespace gif_quality_bench
