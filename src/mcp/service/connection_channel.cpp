/*
 * Passes connections between threads through a fixed ring guarded by one mutex. send and receive
 * each wait for what the other provides and wake one waiter in return; close ends both kinds of
 * waiting.
 */
#include "mcp/service/connection_channel.h"

#include <utility>

namespace tav {

bool ConnectionChannel::send(UniqueFd connection) {
    std::unique_lock lock(mutex_);
    has_room_.wait(lock, [&] { return closed_ || count_ < capacity; });
    if (closed_) return false;
    // The first free slot, wrapping round: with first_ at 62 and count_ at 3 it is 65 % 64 = 1.
    ring_[(first_ + count_) % capacity] = std::move(connection);
    ++count_;
    has_connection_.notify_one();
    return true;
}

std::optional<UniqueFd> ConnectionChannel::receive() {
    std::unique_lock lock(mutex_);
    has_connection_.wait(lock, [&] { return closed_ || count_ > 0; });
    // Tests the count and not closed_, so what still waits in a closed channel is handed out
    // first.
    if (count_ == 0) return std::nullopt;
    UniqueFd connection = std::move(ring_[first_]);
    first_ = (first_ + 1) % capacity;
    --count_;
    has_room_.notify_one();
    return connection;
}

void ConnectionChannel::close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    // All are woken, on both sides, because closing ends every wait and not just one.
    has_connection_.notify_all();
    has_room_.notify_all();
}

std::size_t ConnectionChannel::waiting() const {
    const std::lock_guard lock(mutex_);
    return count_;
}

}  // namespace tav
