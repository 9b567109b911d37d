#include "cards/card_prerender.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

#include "cards/card_renderer.h"
#include "render/card_frames.h"

namespace tav {
namespace {

using Clock = std::chrono::steady_clock;

struct QueueSlot {
    std::mutex lock;
    std::condition_variable changed;
    CardQueue cards;
    bool worker_started = false;
};

// Never destroyed: the worker waits on it until the process ends.
QueueSlot& queue_slot() {
    static QueueSlot& slot = *new QueueSlot;
    return slot;
}

bool still_wanted(const CardJob& job) {
    return with_card_frame_cache([&](const CardFrameCache& cache) {
        const auto wanted = cache.wanted.find(job.item_id);
        return wanted != cache.wanted.end() && wanted->second == job.key;
    });
}

// Waits until the front card has settled and takes it off the queue.
QueuedCard next_card(QueueSlot& slot) {
    std::unique_lock lock(slot.lock);
    for (;;) {
        if (slot.cards.empty()) {
            slot.changed.wait(lock);
            continue;
        }
        const Clock::time_point due = slot.cards.front().asked + card_settle_wait;
        if (Clock::now() < due) {
            // A newer card may come to the front meanwhile: look again when woken.
            slot.changed.wait_until(lock, due);
            continue;
        }
        QueuedCard card = std::move(slot.cards.front());
        slot.cards.pop_front();
        return card;
    }
}

[[noreturn]] void card_worker() {
    QueueSlot& slot = queue_slot();
    for (;;) {
        try {
            render_queued_card(next_card(slot));
        } catch (...) {
            // Out of memory taking a card: it is lost with its Rendering state, like a render
            // that failed, and the worker goes on with the next.
        }
    }
}

}  // namespace

void queue_card(CardQueue& queue, QueuedCard card) {
    const auto behind = std::find_if(queue.begin(), queue.end(), [&](const QueuedCard& queued) {
        return queued.batch != card.batch;
    });
    queue.insert(behind, std::move(card));
}

void render_queued_card(const QueuedCard& card) noexcept {
    try {
        if (!still_wanted(card.job)) {
            with_card_frame_cache([&](CardFrameCache& cache) { cache.frames.erase(card.job.key); });
            return;
        }
        // The renderer records the outcome, and each frame's progress, in the frame map itself.
        CardRenderWatch watch;
        if (card.repaint) watch.frame_taken = [&](uint32_t, uint32_t) { card.repaint(); };
        (void)render_card(card.job, watch);
        if (card.repaint) card.repaint();
    } catch (...) {
        // Nothing leaves the worker's turn. The render records its own outcome, so what is left to
        // throw is the repaint, and the next frame of the editor paints the new state anyway.
    }
}

void request_card_render(CardJob job, uint64_t batch, std::function<void()> repaint) {
    QueueSlot& slot = queue_slot();
    const std::lock_guard lock(slot.lock);
    if (!slot.worker_started) {
        std::thread(card_worker).detach();
        slot.worker_started = true;
    }
    queue_card(slot.cards, {.job = std::move(job),
                            .batch = batch,
                            .asked = Clock::now(),
                            .repaint = std::move(repaint)});
    slot.changed.notify_one();
}

}  // namespace tav
