/*
 * Formats a reply as HTTP/1.1 bytes and writes them to a connection under two time limits. One
 * limit bounds each wait for room, the other the whole reply; a caller gets the latter from
 * reply_deadline and passes it to write_reply_bytes.
 */
#include "mcp/protocol/http_reply_writer.h"

#include <algorithm>

#include <fmt/core.h>

#include "platform/tcp_socket.h"

namespace tav {

// Loaded anew for each wait, so a change also reaches a reply being written; a deadline already
// handed out stays as it was.
std::atomic<std::chrono::milliseconds> reply_wait_limit{std::chrono::seconds(30)};
std::atomic<std::chrono::milliseconds> reply_total_limit{std::chrono::seconds(60)};

std::string_view reason_phrase(uint16_t status) {
    switch (status) {
        case 200:
            return "OK";
        case 202:
            return "Accepted";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        default:
            return "Error";
    }
}

void format_http_reply(const HttpReply& reply, std::string& bytes) {
    bytes.clear();
    fmt::format_to(std::back_inserter(bytes),
                   "HTTP/1.1 {} {}\r\nContent-Length: {}\r\nConnection: close\r\n", reply.status,
                   reason_phrase(reply.status), reply.body.size());
    for (const auto& [name, value] : reply.headers)
        fmt::format_to(std::back_inserter(bytes), "{}: {}\r\n", name, value);
    bytes += "\r\n";
    bytes += reply.body;
}

bool write_reply_bytes(int connection, std::string_view bytes,
                       std::chrono::steady_clock::time_point deadline) {
    while (!bytes.empty()) {
        // Whichever comes first ends the wait: with limits of 30 and 60 s, a wait begun 45 s in
        // ends at 60 s, not 75.
        const auto wait_end =
            std::min(std::chrono::steady_clock::now() + reply_wait_limit.load(), deadline);
        const Sent sent = send_some(connection, bytes, wait_end);
        if (sent.end != SendEnd::sent) return false;
        // A send may take only part of the bytes, and the loop goes on with the rest.
        bytes.remove_prefix(sent.size);
    }
    return true;
}

std::chrono::steady_clock::time_point reply_deadline() {
    return std::chrono::steady_clock::now() + reply_total_limit.load();
}

}  // namespace tav
