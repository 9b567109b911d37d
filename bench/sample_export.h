#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include <fmt/core.h>

#include "bench_run.h"
#include "export/export_drawing.h"
#include "export/export_preparation.h"
#include "export/frame_queue.h"
#include "export/offscreen_renderer.h"
#include "export/render_video.h"
#include "model/project.h"
#include "render/thorvg/vector_check.h"
#include "sound/soundtrack_mix.h"
#include "tests/export/sample_project.h"

namespace tav::bench {

// Sends every download and cache into `dir`, has cards drawn by Debian's browser and vector art by
// the program's own engine. For a bench target given the engine and the check program.
inline void export_from_folder(const std::filesystem::path& dir) {
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
    setenv("TAVROLIN_BROWSER", "/usr/bin/chromium", 1);
    setenv("BRENSO_THORVG", TAV_REAL_THORVG, 1);
    set_vector_check_limits({.program = TAV_VECTOR_CHECK});
}

// export_from_folder, then the sample project; says why on standard error when it can't be read.
// For a bench target also given the source folder.
inline std::optional<Project> read_sample_for_export(const std::filesystem::path& dir) {
    export_from_folder(dir);
    std::expected<Project, std::string> read = test::sample_project(TAV_SOURCE_DIR);
    if (!read) {
        fmt::print(stderr, "The sample couldn't be read: {}\n", read.error());
        return std::nullopt;
    }
    return std::move(*read);
}

// A project as an export draws it, its cards and soundtrack made once before any timing.
struct PreparedExport {
    Project project;
    std::optional<std::filesystem::path> soundtrack;
};

// Says why on standard error when the project can't be prepared.
inline std::optional<PreparedExport> prepare_for_export(const Project& project) {
    fetch_engine_and_fonts(project);
    ExportProgress progress;
    std::expected<Project, std::string> prepared = prepare_export_project(project, progress);
    if (!prepared) {
        fmt::print(stderr, "The project couldn't be prepared: {}\n", prepared.error());
        return std::nullopt;
    }
    std::optional<std::filesystem::path> soundtrack = mix_soundtrack(*prepared);
    return PreparedExport{std::move(*prepared), std::move(soundtrack)};
}

// Seconds one export of the project to `out` at `quality` takes, as render_video does it; says why
// on standard error when it fails.
inline std::optional<double> time_export(const Project& project, const std::filesystem::path& out,
                                         uint32_t quality) {
    const Clock::time_point start = Clock::now();
    ExportProgress progress;
    const ExportOutcome exported = render_video(project, out, quality, project.shape, progress);
    if (exported.end != ExportEnd::Saved) {
        fmt::print(stderr, "The export to {} failed: {}\n", out.string(), exported.text);
        return std::nullopt;
    }
    return seconds_since(start);
}

// Draws `frames` on `drawers` drawers as render_video does, with its window ahead, into a queue
// whose receiving end goes to `receive` on a thread of its own, which holds up to `held` frames
// (the queue's reuse counts them); then sends Finish and waits for that thread.
template <class Receive>
DrawingEnd draw_export_into(const ExportFrames& frames, unsigned drawers, std::size_t held,
                            Receive&& receive) {
    const FrameSize size = offscreen_frame_size(frames.short_side, frames.shape);
    const uint32_t ahead = export_frames_ahead(std::size_t{size.width} * size.height * 4, drawers);
    FrameQueue queue =
        make_frame_queue(frame_queue_capacity, ahead + 1 + frame_queue_capacity + held);
    std::jthread receiving([&receive, receiver = std::move(queue.receiver)]() mutable {
        receive(std::move(receiver));
    });
    std::optional<FrameSender> sender(std::move(queue.sender));
    ExportProgress progress;
    const DrawingEnd drawn = draw_export_frames(frames, drawers, ahead, *sender, progress);
    (void)sender->send(Finish{});
    sender.reset();
    receiving.join();
    return drawn;
}

}  // namespace tav::bench
