#include "export/export_drawing.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "export/export_frame.h"
#include "export/offscreen_renderer.h"

namespace tav {
namespace {

// The drawers' shared state: whose frame goes next, and whether they all stop.
struct Turns {
    std::mutex lock;
    std::condition_variable changed;
    uint32_t next = 0;  // the frame to send next
    bool stopping = false;
    DrawingEnd end = DrawingEnd::AllSent;
    std::exception_ptr fault;
};

void stop(Turns& turns, DrawingEnd end, std::exception_ptr fault = nullptr) {
    {
        const std::lock_guard hold(turns.lock);
        if (!turns.stopping) {
            turns.stopping = true;
            turns.end = end;
        }
        if (fault && !turns.fault) turns.fault = std::move(fault);
    }
    turns.changed.notify_all();
}

void draw_every_nth(const ExportFrames& frames, unsigned first, unsigned step, Turns& turns,
                    FrameSender& sender, ExportProgress& progress) {
    OffscreenOutput output =
        make_offscreen_renderer(frames.project, frames.short_side, frames.shape);
    const std::size_t frame_bytes =
        std::size_t{output.renderer.frame_width} * output.renderer.frame_height * 4;
    ExportFrameDrawer drawer(output, frames.fps);
    const float frame_secs = 1.0f / frames.fps;
    for (uint32_t u = first; u < frames.total; u += step) {
        if (progress.cancel.load(std::memory_order_relaxed)) {
            stop(turns, DrawingEnd::Cancelled);
            return;
        }
        {
            const std::lock_guard hold(turns.lock);
            if (turns.stopping) return;
        }
        std::vector<uint8_t> pixels = sender.spare_pixels();
        pixels.resize(frame_bytes);
        drawer.draw(static_cast<float>(u) * frame_secs, pixels);
        {
            std::unique_lock hold(turns.lock);
            turns.changed.wait(hold, [&] { return turns.stopping || turns.next == u; });
            if (turns.stopping) return;
        }
        // Only the drawer whose turn it is sends, so the lock need not be held while the queue is
        // full.
        if (!sender.send(Frame{std::move(pixels), output.renderer.frame_width,
                               output.renderer.frame_height})) {
            stop(turns, DrawingEnd::Refused);
            return;
        }
        progress.frame.store(u + 1, std::memory_order_relaxed);
        {
            const std::lock_guard hold(turns.lock);
            turns.next = u + 1;
        }
        turns.changed.notify_all();
    }
}

}  // namespace

DrawingEnd draw_export_frames(const ExportFrames& frames, unsigned drawers, FrameSender& sender,
                              ExportProgress& progress) {
    unsigned count = std::max(1u, std::min(drawers, std::max(frames.total, 1u)));
    Turns turns;
    auto run = [&](unsigned first) {
        try {
            draw_every_nth(frames, first, count, turns, sender, progress);
        } catch (...) {
            stop(turns, DrawingEnd::Refused, std::current_exception());
        }
    };
    std::vector<std::jthread> others;
    try {
        for (unsigned k = 1; k < count; ++k)
            others.emplace_back(run, k);
    } catch (const std::system_error&) {
        // Short of threads: every frame is drawn here. None has been sent, frame 0 being ours.
        stop(turns, DrawingEnd::Refused);
        others.clear();
        turns.stopping = false;
        turns.end = DrawingEnd::AllSent;
        turns.fault = nullptr;
        count = 1;
    }
    run(0);
    others.clear();
    if (turns.fault) std::rethrow_exception(turns.fault);
    return turns.end;
}

unsigned export_drawer_count() {
    return std::thread::hardware_concurrency() >= 4 ? 2 : 1;
}

}  // namespace tav
