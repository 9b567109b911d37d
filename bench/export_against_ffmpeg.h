#pragma once

// A project's whole MP4 export timed against ffmpeg alone doing the export's own encoding: the
// export's frames drawn once beforehand and converted as its encoder thread converts them
// (rgba_to_yuv420), then encoded from a raw file with the export's own arguments and soundtrack.
// Both feed ffmpeg the same bytes with the same arguments, and their streams come out the same
// (checked by hand: `ffmpeg -i X -map 0:v -f md5 -`, and `-map 0:a`, agree for the bench's
// alone.mp4 and the export's video), so ffmpeg alone is the least the export can take.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "bench_run.h"
#include "export/encode_video.h"
#include "export/export_frame.h"
#include "export/export_records.h"
#include "export/offscreen_renderer.h"
#include "export/render_video.h"
#include "export/yuv420.h"
#include "sample_export.h"

namespace tav::bench {

// ffmpeg alone's arguments for the video `length` seconds long of the prepared project that
// `output` draws, written to `video`: its frames are drawn in order with one ExportFrameDrawer,
// converted to YUV 4:2:0 and written one after another to the raw file `raw`, which ffmpeg then
// reads in place of its standard input. Says why on standard error when the file can't be written.
inline std::optional<std::vector<std::string>> ffmpeg_alone_on_export_frames(
    OffscreenOutput& output, const PreparedExport& prepared, float length,
    const std::filesystem::path& raw, const std::filesystem::path& video) {
    const uint32_t width = output.renderer.frame_width;
    const uint32_t height = output.renderer.frame_height;
    const float fps = frames_per_second(OutputKind::Mp4);
    const uint32_t frames = export_frame_count(length, fps);
    {
        ExportFrameDrawer drawer(output);
        std::vector<uint8_t> pixels(std::size_t{width} * height * 4);
        std::vector<uint8_t> yuv(yuv420_size(width, height));
        std::ofstream out(raw, std::ios::binary);
        for (uint32_t u = 0; u < frames && out; ++u) {
            drawer.draw(static_cast<float>(u) * (1.0f / fps), pixels);
            rgba_to_yuv420(pixels, width, height, yuv);
            out.write(reinterpret_cast<const char*>(yuv.data()),
                      static_cast<std::streamsize>(yuv.size()));
        }
        if (!out.flush()) {
            fmt::print(stderr, "Couldn't write the frames to {}.\n", raw.string());
            return std::nullopt;
        }
    }
    const std::optional<std::string> soundtrack =
        prepared.soundtrack ? std::optional(prepared.soundtrack->string()) : std::nullopt;
    std::vector<std::string> args =
        ffmpeg_video_arguments(width, height, fps, length, soundtrack, video);
    *std::ranges::find(args, "-") = raw.string();
    return args;
}

// The best times of each side, and the median over the pairs of the export's time over ffmpeg
// alone's.
struct ExportAgainstFfmpeg {
    double alone_secs = 1e30;
    double export_secs = 1e30;
    double ratio = 0.0;
};

// `runs` pairs, each ffmpeg alone running `alone`, then the whole export of `project` to `out` at
// `quality`; says why on standard error when either fails.
inline std::optional<ExportAgainstFfmpeg> time_export_against_ffmpeg(
    const std::vector<std::string>& alone, const Project& project, const std::filesystem::path& out,
    uint32_t quality, int runs) {
    ExportAgainstFfmpeg times;
    std::vector<double> ratios;
    for (int run = 0; run < runs; ++run) {
        const std::optional<double> alone_run = time_ffmpeg_alone(alone);
        if (!alone_run) return std::nullopt;
        times.alone_secs = std::min(times.alone_secs, *alone_run);
        const std::optional<double> export_run = time_export(project, out, quality);
        if (!export_run) return std::nullopt;
        times.export_secs = std::min(times.export_secs, *export_run);
        ratios.push_back(*export_run / *alone_run);
    }
    std::ranges::sort(ratios);
    times.ratio = ratios[ratios.size() / 2];
    return times;
}

}  // namespace tav::bench
