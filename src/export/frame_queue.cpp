/*
 * Passes messages between two threads through a fixed ring guarded by one mutex and one condition
 * variable. Both ends share the state by shared_ptr, so it outlives whichever goes first, and an
 * end that is destroyed or assigned over clears its open flag and wakes the other. Pixel buffers
 * travel out inside messages and return through the spares. An end that has been moved from holds
 * no state and must not be used for sending, receiving or recycling.
 */
#include "export/frame_queue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace tav {

// A ring of message slots behind one lock.
struct FrameQueueState {
    // The capacity reserved here is also the limit that recycle checks.
    FrameQueueState(std::size_t capacity, std::size_t kept) : slots(capacity) {
        spares.reserve(std::max(kept, capacity));
    }

    std::mutex lock;
    std::condition_variable changed;  // a message, a free slot or a closed end
    std::vector<FrameMessage> slots;
    std::vector<FramePixels> spares;  // used pixel buffers, up to its capacity
    // The oldest message's slot. The next free one is (head + count) % size: with 6 slots, head 4
    // and count 3, it is slot 1.
    std::size_t head = 0;
    std::size_t count = 0;
    bool sender_open = true;
    bool receiver_open = true;
};

namespace {

void close_sender(FrameQueueState& state) {
    {
        const std::lock_guard hold(state.lock);
        state.sender_open = false;
    }
    state.changed.notify_all();
}

void close_receiver(FrameQueueState& state) {
    std::vector<FrameMessage> waiting;
    {
        const std::lock_guard hold(state.lock);
        state.receiver_open = false;
        // The frames that waited are freed outside the lock.
        waiting = std::move(state.slots);
        state.count = 0;
    }
    state.changed.notify_all();
}

}  // namespace

FrameSender& FrameSender::operator=(FrameSender&& other) noexcept {
    if (this != &other) {
        // Without this the old queue's receiver could wait forever for a message.
        if (state_) close_sender(*state_);
        state_ = std::move(other.state_);
    }
    return *this;
}

FrameSender::~FrameSender() {
    if (state_) close_sender(*state_);
}

bool FrameSender::send(FrameMessage message) {
    FrameQueueState& state = *state_;
    {
        std::unique_lock hold(state.lock);
        state.changed.wait(
            hold, [&state] { return !state.receiver_open || state.count < state.slots.size(); });
        // Tested before the ring is touched, because close_receiver has moved the slots out and
        // the remainder below needs a size above zero.
        if (!state.receiver_open) return false;
        state.slots[(state.head + state.count) % state.slots.size()] = std::move(message);
        ++state.count;
    }
    state.changed.notify_all();
    return true;
}

FramePixels FrameSender::spare_pixels() {
    FrameQueueState& state = *state_;
    const std::lock_guard hold(state.lock);
    if (state.spares.empty()) return {};
    FramePixels pixels = std::move(state.spares.back());
    state.spares.pop_back();
    return pixels;
}

FrameReceiver& FrameReceiver::operator=(FrameReceiver&& other) noexcept {
    if (this != &other) {
        if (state_) close_receiver(*state_);
        state_ = std::move(other.state_);
    }
    return *this;
}

FrameReceiver::~FrameReceiver() {
    if (state_) close_receiver(*state_);
}

std::optional<FrameMessage> FrameReceiver::receive() {
    FrameQueueState& state = *state_;
    std::optional<FrameMessage> message;
    {
        std::unique_lock hold(state.lock);
        state.changed.wait(hold, [&state] { return state.count > 0 || !state.sender_open; });
        // Waiting messages come before the closed end: after the sender goes they are still handed
        // out one by one.
        if (state.count == 0) return std::nullopt;
        message = std::move(state.slots[state.head]);
        state.head = (state.head + 1) % state.slots.size();
        --state.count;
    }
    state.changed.notify_all();
    return message;
}

void FrameReceiver::recycle(FramePixels pixels) {
    FrameQueueState& state = *state_;
    const std::lock_guard hold(state.lock);
    // A full store drops the buffer, freed when `pixels` goes, after the lock.
    if (state.spares.size() < state.spares.capacity()) state.spares.push_back(std::move(pixels));
}

FrameQueue make_frame_queue(std::size_t capacity, std::size_t spares) {
    // A ring without slots would always look full and block send until the receiver went.
    auto state = std::make_shared<FrameQueueState>(std::max<std::size_t>(capacity, 1), spares);
    return {FrameSender(state), FrameReceiver(state)};
}

}  // namespace tav
