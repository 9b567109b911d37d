#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "mcp/protocol/http_message.h"

namespace tav {

// Process settings that tests shorten: the longest wait for room to write more of a reply, and
// the longest time for writing a whole one (an event stream's closing replies count as one), so
// that a client that stops reading cannot hold a worker for ever.
extern std::atomic<std::chrono::milliseconds> reply_wait_limit;   // 30 s
extern std::atomic<std::chrono::milliseconds> reply_total_limit;  // 60 s

// The reason phrase of a status: 200 "OK", 202 "Accepted", 204 "No Content", 400 "Bad Request",
// 403 "Forbidden", 404 "Not Found", 405 "Method Not Allowed", any other "Error".
std::string_view reason_phrase(uint16_t status);

// The whole reply as sent: the status line, Content-Length, "Connection: close", the reply's own
// headers in order, an empty line and the body. `bytes` is replaced.
void format_http_reply(const HttpReply& reply, std::string& bytes);

// Writes every byte to the connection, each wait for room at most reply_wait_limit and none past
// `deadline`; false when a send failed or a wait ran out, and the reply is then given up (the
// caller closes the connection).
bool write_reply_bytes(int connection, std::string_view bytes,
                       std::chrono::steady_clock::time_point deadline);

// The deadline of a reply whose writing starts now: reply_total_limit from now.
std::chrono::steady_clock::time_point reply_deadline();

}  // namespace tav
