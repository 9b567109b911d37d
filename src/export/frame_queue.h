#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace tav {

// std::allocator, except that elements a vector adds by size are left uninitialised rather than
// zeroed: a frame's buffer is written whole by its drawer, so zeroing it first only costs time.
template <class T>
struct UninitialisedAllocator : std::allocator<T> {
    UninitialisedAllocator() = default;
    template <class U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}

    template <class U>
    void construct(U* at) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(at)) U;
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// A frame's bytes; resizing leaves the new ones as they come.
using FramePixels = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// One finished frame: premultiplied RGBA rows from the top, width × height × 4 bytes, opaque.
struct Frame {
    FramePixels pixels;
    uint32_t width = 0;
    uint32_t height = 0;
};

// No more frames: complete the output.
struct Finish {};
// Stop: nothing of an unfinished file stays (PNG frames already written do).
struct Cancel {};

using FrameMessage = std::variant<Frame, Finish, Cancel>;

// Frames that may wait between the exporting thread and the encoder: a slow encoder holds the
// exporting thread back rather than filling memory.
inline constexpr std::size_t frame_queue_capacity = 6;

struct FrameQueueState;

// The exporting thread's end. Dropping it closes the queue; the receiver then takes what waits
// and learns that nothing more comes.
class FrameSender {
  public:
    explicit FrameSender(std::shared_ptr<FrameQueueState> state) : state_(std::move(state)) {}
    FrameSender(FrameSender&&) noexcept = default;
    FrameSender& operator=(FrameSender&&) noexcept;
    ~FrameSender();

    // Moves the message in, waiting while the queue is full. False, with the message dropped, once
    // the receiving end is gone (also while waiting).
    bool send(FrameMessage message);

    // The pixel buffer of a frame the receiver is done with, to draw the next frame into without
    // allocating; an empty buffer when none is spare.
    FramePixels spare_pixels();

  private:
    std::shared_ptr<FrameQueueState> state_;
};

// The encoder thread's end. Dropping it drops what waits and makes every later send fail.
class FrameReceiver {
  public:
    explicit FrameReceiver(std::shared_ptr<FrameQueueState> state) : state_(std::move(state)) {}
    FrameReceiver(FrameReceiver&&) noexcept = default;
    FrameReceiver& operator=(FrameReceiver&&) noexcept;
    ~FrameReceiver();

    // The next message, waiting while the queue is empty; nullopt once the queue is empty and the
    // sending end is gone (closed).
    std::optional<FrameMessage> receive();

    // Hands a used frame's pixel buffer back for the sender to reuse (at most as many are kept as
    // the queue was made to keep; others are freed).
    void recycle(FramePixels pixels);

  private:
    std::shared_ptr<FrameQueueState> state_;
};

struct FrameQueue {
    FrameSender sender;
    FrameReceiver receiver;
};

// A queue of at most `capacity` messages (at least 1), one sender and one receiver, keeping up to
// `spares` used pixel buffers for reuse (at least `capacity`): as many as can be in use at once
// outside the queue, so that no frame's buffer is freed and another one made. Its slots are made
// here, so sending, receiving and recycling allocate nothing.
FrameQueue make_frame_queue(std::size_t capacity = frame_queue_capacity, std::size_t spares = 0);

}  // namespace tav
