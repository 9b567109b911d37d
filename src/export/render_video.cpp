#include "export/render_video.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "base/saturate.h"
#include "cards/card_renderer.h"
#include "export/encode_video.h"
#include "export/export_drawing.h"
#include "export/export_preparation.h"
#include "export/export_settings.h"
#include "export/ffmpeg_download.h"
#include "export/frame_queue.h"
#include "export/gif_spool_room.h"
#include "export/offscreen_renderer.h"
#include "export/output_check.h"
#include "export/output_names.h"
#include "export/soundtrack_pipe.h"
#include "model/timing.h"
#include "model/video_length.h"
#include "platform/process.h"
#include "sound/soundtrack_mix.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// What the encoder thread leaves behind.
struct EncoderResult {
    ExportOutcome outcome;
    bool faulted = false;
};

}  // namespace

uint32_t export_short_side(OutputKind kind, uint32_t quality) {
    if (kind == OutputKind::Gif) return gif_short_side;
    return std::clamp(quality, video_quality.least, video_quality.most);
}

uint32_t export_frame_count(float length, float fps) {
    return saturate_cast<uint32_t>(std::ceil(fps * length));
}

ExportOutcome render_video(const Project& project, const fs::path& out, uint32_t quality,
                           Shape shape, ExportProgress& progress) {
    const OutputKind kind = output_kind_for_path(out);
    const float fps = frames_per_second(kind);
    const float length = compute_total_secs(project);
    if (!(length > 0.0f)) {
        return export_failed("There's nothing to export yet. Add something to the board first.");
    }
    if (std::optional<std::string> refused = overlong_video_message(length)) {
        return export_failed(std::move(*refused));
    }
    const uint32_t total = export_frame_count(length, fps);
    if (std::expected<void, std::string> place = check_export_output(out, kind, total); !place) {
        return export_failed(std::move(place.error()));
    }
    if (std::optional<std::string> refused = gif_spool_room_message(
            kind, out, total, offscreen_frame_size(export_short_side(kind, quality), shape))) {
        return export_failed(std::move(*refused));
    }
    progress.total.store(total, std::memory_order_relaxed);
    progress.frame.store(0, std::memory_order_relaxed);

    fetch_engine_and_fonts(project);
    std::expected<Project, std::string> prepared =
        prepare_export_project(project, progress, std::nullopt, shape);
    if (!prepared) {
        if (prepared.error() == card_render_stopped) return export_cancelled();
        return export_failed(std::move(prepared.error()));
    }
    // A soundtrack the cache holds goes to ffmpeg at once; one to be made is mixed on a thread of
    // its own while the first frames are drawn, and reaches ffmpeg through a pipe. Declared before
    // the encoder, so that it goes once ffmpeg has ended.
    std::optional<std::string> soundtrack;
    std::unique_ptr<SoundtrackPipe> mixing;
    if (kind == OutputKind::Mp4) {
        const SoundtrackLookup found = look_up_soundtrack(*prepared);
        if (found.state == SoundtrackState::mixed) soundtrack = found.mix.string();
        if (found.state == SoundtrackState::unmixed) {
            mixing = SoundtrackPipe::start([&prepared] { return mix_soundtrack(*prepared); });
            if (!mixing) {
                if (const std::optional<fs::path> mix = mix_soundtrack(*prepared))
                    soundtrack = mix->string();
            }
        }
    }

    const uint32_t short_side = export_short_side(kind, quality);
    const FrameSize size = offscreen_frame_size(short_side, shape);
    const unsigned drawers = export_drawer_count();
    const uint32_t ahead = export_frames_ahead(std::size_t{size.width} * size.height * 4, drawers);
    // Every pixel buffer comes back for reuse: as many as can be out at once, those drawn ahead
    // or being drawn (`ahead` counts both), the one the sending thread holds, those in the queue
    // and those the encoder holds. A buffer freed and another made costs a page fault per 4 KiB.
    FrameQueue queue = make_frame_queue(frame_queue_capacity,
                                        ahead + 1 + frame_queue_capacity + encoder_held_frames);
    EncoderResult encoded;
    // Declared before the sender: should drawing throw, the sender goes first, which closes the
    // queue, and the encoder ends (as cancelled) before its thread is joined.
    const EncoderStart start{.size = size, .mixing = mixing.get()};
    std::jthread encoder([&encoded, receiver = std::move(queue.receiver), &out, kind, fps, length,
                          soundtrack = std::move(soundtrack), start,
                          &publish = progress.publish]() mutable noexcept {
        try {
            // Only looked for on the search path: running ffmpeg to see that it runs would cost
            // as much as starting it for the video.
            if (kind == OutputKind::Mp4 && !find_program("ffmpeg")) {
                if (std::expected<void, std::string> fetched = download_ffmpeg(); !fetched) {
                    encoded.outcome = export_failed(std::move(fetched.error()));
                    // Dropped here, the queue refuses the drawers' next frame.
                    const FrameReceiver dropped = std::move(receiver);
                    return;
                }
            }
            encoded.outcome =
                encode_video(std::move(receiver), out, kind, fps, length, std::move(soundtrack),
                             ffmpeg_stall_limit, start, publish);
        } catch (...) {
            encoded.faulted = true;
        }
    });
    std::optional<FrameSender> sender(std::move(queue.sender));

    const DrawingEnd drawn = draw_export_frames({*prepared, short_side, shape, fps, total}, drawers,
                                                ahead, *sender, progress);
    const bool cancelled = drawn == DrawingEnd::Cancelled;

    progress.finished.store(true, std::memory_order_relaxed);
    (void)sender->send(cancelled ? FrameMessage(Cancel{}) : FrameMessage(Finish{}));
    sender.reset();
    encoder.join();

    if (encoded.faulted) return export_failed("The video encoder stopped unexpectedly.");
    if (cancelled) return export_cancelled();
    return std::move(encoded.outcome);
}

}  // namespace tav
