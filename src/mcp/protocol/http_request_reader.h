#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mcp/protocol/http_message.h"

namespace tav {

// Bytes received without the header block's end after which a request is given up.
inline constexpr std::size_t max_header_bytes = 65537;
// The longest body, 64 MiB: a length of 67,108,864 is still read.
inline constexpr std::uint64_t max_body_bytes = std::uint64_t{64} << 20;

// Process settings that tests shorten: the longest wait for the next bytes of a request, and the
// longest time for reading the whole request from when a worker takes its connection (so a
// client that trickles a byte now and then cannot hold a worker for ever).
extern std::atomic<std::chrono::milliseconds> request_wait_limit;   // 30 s
extern std::atomic<std::chrono::milliseconds> request_total_limit;  // 60 s

// The latest instant for the next wait of a request whose connection was taken at `taken`.
std::chrono::steady_clock::time_point next_wait_deadline(
    std::chrono::steady_clock::time_point taken);

// Reads one HTTP/1.1 request from the connection: the header block within its first 65,537 bytes,
// then a body of exactly `content-length` bytes (extra bytes are dropped; a body cut short by the
// end of the data is kept as it came). No other framing is read: a chunked body reads as empty.
// None (the caller closes the connection without a reply) when the peer ends or fails before the
// header block is whole, a wait runs out, the request line has fewer than two words, or the length
// is above 64 MiB, which is refused before any body is read. Before a body is read, what reading
// it may take (request_reading_bytes) is reserved from the process's request_memory_budget; when
// there is no room for it now, the request comes without its body, marked memory_refused.
// `buffer` is the worker's own, kept from request to request.
std::optional<HttpRequest> read_http_request(int connection,
                                             std::chrono::steady_clock::time_point taken,
                                             std::string& buffer);

// `content-length` as the reader takes it: decimal digits after an optional "+"; anything else,
// and a number past 64 bits, reads as 0.
std::uint64_t content_length_value(std::string_view text);

}  // namespace tav
