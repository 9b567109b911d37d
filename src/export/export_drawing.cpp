#include "export/export_drawing.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "export/encode_video.h"
#include "export/export_frame.h"
#include "export/offscreen_renderer.h"
#include "platform/processors.h"

namespace tav {
namespace {

// Bytes of every frame an export holds at once: those drawn ahead or being drawn, the one being
// sent, those waiting in the queue and those the encoder holds.
constexpr std::size_t frame_bytes_held = std::size_t{128} << 20;
// The frames held past the drawers' window.
constexpr std::size_t frames_past_window = 1 + frame_queue_capacity + encoder_held_frames;
constexpr uint32_t most_ahead = 64;

// The frames between the drawers and the sending thread: which frame is drawn next, which is
// sent next, the drawn frames waiting (frame u in slot u % slots.size()), and whether all stop.
struct Window {
    std::mutex lock;
    std::condition_variable changed;
    uint32_t next_drawn = 0;
    uint32_t next_sent = 0;
    std::vector<std::optional<Frame>> slots;
    bool stopping = false;
    DrawingEnd end = DrawingEnd::AllSent;
    std::exception_ptr fault;
};

void stop(Window& window, DrawingEnd end, std::exception_ptr fault = nullptr) {
    {
        const std::lock_guard hold(window.lock);
        if (!window.stopping) {
            window.stopping = true;
            window.end = end;
        }
        if (fault && !window.fault) window.fault = std::move(fault);
    }
    window.changed.notify_all();
}

// Takes the next frame to draw, waiting while the window is full; nullopt once none is left or
// all stop.
std::optional<uint32_t> take_frame(Window& window, uint32_t total) {
    std::unique_lock hold(window.lock);
    const auto ahead = static_cast<uint32_t>(window.slots.size());
    window.changed.wait(hold, [&] {
        return window.stopping || window.next_drawn >= total ||
               window.next_drawn < window.next_sent + ahead;
    });
    if (window.stopping || window.next_drawn >= total) return std::nullopt;
    return window.next_drawn++;
}

void draw_frames(const ExportFrames& frames, Window& window, FrameSender& sender,
                 ExportProgress& progress) {
    OffscreenOutput output =
        make_offscreen_renderer(frames.project, frames.short_side, frames.shape);
    const uint32_t width = output.renderer.frame_width;
    const uint32_t height = output.renderer.frame_height;
    const std::size_t frame_bytes = std::size_t{width} * height * 4;
    ExportFrameDrawer drawer(output);
    const float frame_secs = 1.0f / frames.fps;
    while (const std::optional<uint32_t> u = take_frame(window, frames.total)) {
        if (progress.cancel.load(std::memory_order_relaxed)) {
            stop(window, DrawingEnd::Cancelled);
            return;
        }
        // A buffer made here is not zeroed: the drawer writes every byte.
        FramePixels pixels = sender.spare_pixels();
        pixels.resize(frame_bytes);
        drawer.draw(static_cast<float>(*u) * frame_secs, pixels);
        {
            const std::lock_guard hold(window.lock);
            window.slots[*u % window.slots.size()] = Frame{std::move(pixels), width, height};
        }
        window.changed.notify_all();
    }
}

// Sends the frames in order as they are drawn, until all are sent or the drawers stop.
void send_frames(uint32_t total, Window& window, FrameSender& sender, ExportProgress& progress) {
    for (uint32_t u = 0; u < total; ++u) {
        Frame frame;
        {
            std::unique_lock hold(window.lock);
            std::optional<Frame>& slot = window.slots[u % window.slots.size()];
            window.changed.wait(hold, [&] { return window.stopping || slot.has_value(); });
            if (window.stopping) return;
            frame = std::move(*slot);
            slot.reset();
            window.next_sent = u + 1;
        }
        window.changed.notify_all();
        if (!sender.send(std::move(frame))) {
            stop(window, DrawingEnd::Refused);
            return;
        }
        progress.frame.store(u + 1, std::memory_order_relaxed);
    }
}

}  // namespace

DrawingEnd draw_export_frames(const ExportFrames& frames, unsigned drawers, uint32_t ahead,
                              FrameSender& sender, ExportProgress& progress) {
    Window window;
    window.slots.resize(std::max(ahead, 1u));
    auto draw = [&] {
        try {
            draw_frames(frames, window, sender, progress);
        } catch (...) {
            stop(window, DrawingEnd::Refused, std::current_exception());
        }
    };
    std::vector<std::jthread> threads;
    try {
        for (unsigned k = 0; k < std::max(drawers, 1u); ++k)
            threads.emplace_back(draw);
    } catch (const std::system_error&) {
        // Short of threads: those started draw every frame.
        if (threads.empty()) throw;
    }
    // Returns once every frame is sent or the drawers have stopped (a cancel, a fault, or the
    // encoder's end gone): then they end at their next frame.
    send_frames(frames.total, window, sender, progress);
    threads.clear();
    if (window.fault) std::rethrow_exception(window.fault);
    return window.end;
}

unsigned export_drawer_count() {
    return usable_processors() >= 4 ? 2 : 1;
}

uint32_t export_frames_ahead(std::size_t frame_bytes, unsigned drawers) {
    const std::size_t fit =
        frame_bytes == 0 ? std::numeric_limits<std::size_t>::max() : frame_bytes_held / frame_bytes;
    const std::size_t ahead = fit > frames_past_window ? fit - frames_past_window : 0;
    return static_cast<uint32_t>(std::clamp<std::size_t>(ahead, std::max(drawers, 1u), most_ahead));
}

}  // namespace tav
