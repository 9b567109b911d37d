#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

#include "platform/descriptors.h"

namespace tav {

// TCP on 127.0.0.1 only, for the agents' local service and its clients. Every socket is
// close-on-exec and blocking; waits are polls against a deadline, and an interrupted call is
// retried. Failure texts are the system's sentences.

// A listener on 127.0.0.1 at `port` (0 picks a free one), with SO_REUSEADDR so that a restart is
// not held up by connections in TIME_WAIT.
std::expected<UniqueFd, std::string> listen_loopback(uint16_t port);

// The local port of a bound socket; 0 when it cannot be read.
uint16_t socket_port(int fd);

// The next connection of the listener; the error is the errno value.
std::expected<UniqueFd, int> accept_connection(int listener);

// A connection to 127.0.0.1 at `port`, made within `timeout`.
std::expected<UniqueFd, std::string> connect_loopback(uint16_t port,
                                                      std::chrono::milliseconds timeout);

enum class ReceiveEnd : uint8_t {
    data,       // `size` bytes arrived
    closed,     // the peer ended the data
    timed_out,  // nothing came before the deadline
    failed,     // any other error
};

struct Received {
    ReceiveEnd end = ReceiveEnd::failed;
    std::size_t size = 0;
};

// Receives up to buffer.size() bytes, waiting at most until the deadline.
Received receive_some(int fd, std::span<char> buffer,
                      std::chrono::steady_clock::time_point deadline);

// Appends everything that arrives to `into` until the peer ends the data, a receive fails or the
// deadline passes; gives which of the three ended it (never `data`).
ReceiveEnd receive_until_closed(int fd, std::string& into,
                                std::chrono::steady_clock::time_point deadline);

// Sends every byte, without SIGPIPE, waiting for room as long as it takes; the error is the errno
// value of a failed send.
std::expected<void, int> send_all(int fd, std::string_view bytes);

enum class SendEnd : uint8_t {
    sent,       // `size` bytes went into the socket's buffer
    timed_out,  // no room came before the deadline
    failed,     // any other error (the peer went away)
};

struct Sent {
    SendEnd end = SendEnd::failed;
    std::size_t size = 0;
};

// Sends what the socket takes of `bytes` now, without SIGPIPE; when it takes nothing, waits for
// room at most until the deadline (a deadline already past: no wait at all).
Sent send_some(int fd, std::string_view bytes, std::chrono::steady_clock::time_point deadline);

}  // namespace tav
