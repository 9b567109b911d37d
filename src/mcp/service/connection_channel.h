#pragma once

#include <array>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <optional>

#include "platform/descriptors.h"

namespace tav {

// The accepted connections waiting for a service worker: one sender (the accept loop), any number
// of receivers, at most 64 waiting. A sender past that waits for room, so the kernel's backlog
// holds the rest rather than this process's memory. Thread-safe.
class ConnectionChannel {
  public:
    static constexpr std::size_t capacity = 64;

    // Hands the connection on, waiting while 64 wait already; false when the channel is closed,
    // and the connection is then closed here.
    bool send(UniqueFd connection);

    // The oldest waiting connection, waiting for one to come; none once the channel is closed and
    // empty.
    std::optional<UniqueFd> receive();

    // No more connections are sent; receivers take what waits, then get none.
    void close();

    // How many connections wait now.
    std::size_t waiting() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable has_connection_;
    std::condition_variable has_room_;
    std::array<UniqueFd, capacity> ring_;  // `count_` of them from `first_`, wrapping round
    std::size_t first_ = 0;
    std::size_t count_ = 0;
    bool closed_ = false;
};

}  // namespace tav
