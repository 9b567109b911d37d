/*
 * Runs one export from a queue of messages to a finished, cancelled or failed output. The output
 * kind selects a sink once, and after that the loop treats every kind alike: frames are written in
 * the order received until another message, a closed queue or an error ends it. The queue is
 * shared with some sinks by reference, so it has to outlive them.
 */
#include "export/encode_video.h"

#include <memory>
#include <utility>
#include <variant>

#include "export/video_sink_p.h"

namespace tav {
namespace {

std::expected<std::unique_ptr<VideoSink>, std::string> open_sink(
    const std::filesystem::path& out, OutputKind kind, float fps, float length,
    std::optional<std::string> soundtrack, FrameReceiver& queue,
    std::chrono::milliseconds stall_limit, const EncoderStart& start) {
    switch (kind) {
        case OutputKind::Gif:
            return gif_sink(out, fps);
        case OutputKind::Frames:
            return png_frames_sink(out, queue);
        // Leaves the switch for the shared return below, so every path returns a sink or an error.
        case OutputKind::Mp4:
            break;
    }
    return mp4_sink(out, fps, length, std::move(soundtrack), start, queue, stall_limit);
}

}  // namespace

ExportOutcome encode_video(FrameReceiver queue, const std::filesystem::path& out, OutputKind kind,
                           float fps, float length, std::optional<std::string> soundtrack,
                           std::chrono::milliseconds stall_limit, const EncoderStart& start,
                           const PublishCheck& publish) {
    std::expected<std::unique_ptr<VideoSink>, std::string> sink =
        open_sink(out, kind, fps, length, std::move(soundtrack), queue, stall_limit, start);
    if (!sink) return export_failed(std::move(sink.error()));
    for (;;) {
        std::optional<FrameMessage> message = queue.receive();
        if (!message) return (*sink)->cancel();
        if (Frame* frame = std::get_if<Frame>(&*message)) {
            std::expected<void, std::string> written = (*sink)->write_frame(*frame);
            if (!written) return export_failed(std::move(written.error()));
            // No capacity means the sink has taken the buffer, leaving nothing to hand back here.
            if (frame->pixels.capacity() != 0) queue.recycle(std::move(frame->pixels));
            continue;
        }
        if (std::holds_alternative<Finish>(*message)) return (*sink)->finish(publish);
        return (*sink)->cancel();
    }
}

}  // namespace tav
