#include "export/encode_video.h"

#include <memory>
#include <utility>
#include <variant>

#include "export/video_sink_p.h"

namespace tav {
namespace {

std::expected<std::unique_ptr<VideoSink>, std::string> open_sink(
    const std::filesystem::path& out, OutputKind kind, float fps, float length,
    std::optional<std::string> soundtrack) {
    switch (kind) {
        case OutputKind::Gif:
            return gif_sink(out, fps);
        case OutputKind::Frames:
            return png_frames_sink(out);
        case OutputKind::Mp4:
        default:
            return mp4_sink(out, fps, length, std::move(soundtrack));
    }
}

}  // namespace

ExportOutcome encode_video(FrameReceiver queue, const std::filesystem::path& out, OutputKind kind,
                           float fps, float length, std::optional<std::string> soundtrack) {
    std::expected<std::unique_ptr<VideoSink>, std::string> sink =
        open_sink(out, kind, fps, length, std::move(soundtrack));
    if (!sink) return export_failed(std::move(sink.error()));
    for (;;) {
        std::optional<FrameMessage> message = queue.receive();
        if (!message) return (*sink)->cancel();
        if (Frame* frame = std::get_if<Frame>(&*message)) {
            std::expected<void, std::string> written = (*sink)->write_frame(std::move(*frame));
            if (!written) return export_failed(std::move(written.error()));
            continue;
        }
        if (std::holds_alternative<Finish>(*message)) return (*sink)->finish();
        return (*sink)->cancel();
    }
}

}  // namespace tav
