#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>

#include "export/encode_video.h"
#include "export/export_records.h"
#include "export/frame_queue.h"

namespace tav::bench {

// Runs the encoder on a thread of its own and feeds it `count` frames, each drawn by
// `draw(n, pixels)` into a buffer the encoder handed back (or a new one), as an export draws them.
template <class DrawFrame>
ExportOutcome feed_encoder(const std::filesystem::path& out, OutputKind kind, std::size_t count,
                           uint32_t width, uint32_t height, DrawFrame&& draw) {
    const float fps = frames_per_second(kind);
    FrameQueue queue = make_frame_queue();
    ExportOutcome outcome;
    std::thread encoder([&, receiver = std::move(queue.receiver)]() mutable {
        outcome = encode_video(std::move(receiver), out, kind, fps, static_cast<float>(count) / fps,
                               std::nullopt);
    });
    for (std::size_t n = 0; n < count; ++n) {
        FramePixels pixels = queue.sender.spare_pixels();
        draw(n, pixels);
        if (!queue.sender.send(Frame{std::move(pixels), width, height})) break;
    }
    queue.sender.send(Finish{});
    encoder.join();
    return outcome;
}

}  // namespace tav::bench
