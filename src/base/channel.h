#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <utility>

namespace tav {

// An unbounded channel from any number of threads to one receiver, in send order. Each thread that
// sends holds its own Sender (a copy); once every Sender is gone and the queue is drained, the
// receiver sees the channel closed. A send never blocks.

enum class RecvError : uint8_t {
    empty,   // nothing waiting (by the deadline, for recv_until)
    closed,  // nothing waiting, and no sender is left
};

namespace detail {

template <class T>
struct ChannelState {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<T> queue;
    std::size_t senders = 1;
    bool receiver = true;
};

}  // namespace detail

template <class T>
class Sender {
  public:
    explicit Sender(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Sender(const Sender& other) : state_(other.state_) {
        if (state_) {
            const std::scoped_lock lock(state_->mutex);
            ++state_->senders;
        }
    }
    Sender(Sender&& other) noexcept = default;
    Sender& operator=(Sender other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Sender() {
        if (!state_) return;
        const std::scoped_lock lock(state_->mutex);
        if (--state_->senders == 0) state_->arrived.notify_all();
    }

    // Queues the value; false, with the value dropped, when the receiver is gone.
    bool send(T value) const {
        const std::scoped_lock lock(state_->mutex);
        if (!state_->receiver) return false;
        state_->queue.push_back(std::move(value));
        state_->arrived.notify_one();
        return true;
    }

  private:
    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
class Receiver {
  public:
    explicit Receiver(std::shared_ptr<detail::ChannelState<T>> state) : state_(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver other) noexcept {
        std::swap(state_, other.state_);
        return *this;
    }
    ~Receiver() {
        if (!state_) return;
        const std::scoped_lock lock(state_->mutex);
        state_->receiver = false;
        state_->queue.clear();
    }

    // The oldest waiting value, without waiting.
    std::expected<T, RecvError> try_recv() {
        const std::scoped_lock lock(state_->mutex);
        return take();
    }

    // The oldest value, waiting for one until the deadline.
    std::expected<T, RecvError> recv_until(std::chrono::steady_clock::time_point deadline) {
        std::unique_lock lock(state_->mutex);
        state_->arrived.wait_until(lock, deadline,
                                   [&] { return !state_->queue.empty() || state_->senders == 0; });
        return take();
    }

  private:
    std::expected<T, RecvError> take() {
        if (state_->queue.empty()) {
            return std::unexpected(state_->senders == 0 ? RecvError::closed : RecvError::empty);
        }
        T value = std::move(state_->queue.front());
        state_->queue.pop_front();
        return value;
    }

    std::shared_ptr<detail::ChannelState<T>> state_;
};

template <class T>
struct Channel {
    Sender<T> tx;
    Receiver<T> rx;
};

template <class T>
Channel<T> make_channel() {
    auto state = std::make_shared<detail::ChannelState<T>>();
    return {Sender<T>(state), Receiver<T>(state)};
}

}  // namespace tav
