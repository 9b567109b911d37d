#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

#include "render/card_key.h"

namespace tav {

// The editor's background card renders. The texture loader queues each card the board needs that
// has no state yet, after recording the key as rendering and, in the wanted map, the key as the
// one its item asks for. One worker thread renders the queued cards one at a time, the most
// recently asked for first, so a new or changed card does not wait behind older ones.

// A card waits this long after it was asked for before it renders: a card edited several times
// within the wait is rendered once, in its last form.
inline constexpr std::chrono::milliseconds card_settle_wait{350};

// A card waiting for its background render.
struct QueuedCard {
    CardJob job;
    uint64_t batch = 0;  // the texture pass that asked for it: one pass's cards keep their order
    std::chrono::steady_clock::time_point asked;
    std::function<void()> repaint;  // after the render and after each frame it takes; may be empty
};

// Cards waiting, the next to render at the front.
using CardQueue = std::deque<QueuedCard>;

// Puts the card behind the cards of its own batch at the front and ahead of every other.
void queue_card(CardQueue& queue, QueuedCard card);

// One turn of the worker, with the front card `card` taken off the queue: when its item still asks
// for its key it is rendered (render_card), with `repaint` called after each frame and at the end;
// otherwise its state is removed, so a later request queues it again. Reports nothing: a failed
// render shows as the key's failed state. The frame cache lock is held only for the wanted-map
// test and the removal, never during the render.
void render_queued_card(const QueuedCard& card) noexcept;

// Queues the card in the process's queue and starts its worker the first time. The worker takes
// the front card once it has waited card_settle_wait, and waits for it otherwise. Throws
// std::system_error when no thread can be started, and then leaves the card out.
void request_card_render(CardJob job, uint64_t batch, std::function<void()> repaint);

}  // namespace tav
