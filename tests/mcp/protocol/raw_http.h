#pragma once

// A raw HTTP/1.1 client for tests of the agents' service: one request a connection, read until
// the service closes it. It needs no built program, so in-process tests use it too.

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "platform/tcp_socket.h"

namespace tav::test {

// A reply as a raw client saw it; `answered` false when the service closed without one.
struct RawReply {
    bool answered = false;
    int status = 0;
    std::vector<std::string> headers;  // "Name: value", in order
    std::string body;
};

inline RawReply parse_raw_reply(std::string_view raw) {
    RawReply reply;
    const std::size_t head_end = raw.find("\r\n\r\n");
    if (head_end == std::string_view::npos) return reply;
    reply.answered = true;
    std::string_view head = raw.substr(0, head_end);
    reply.body = raw.substr(head_end + 4);
    bool first = true;
    while (!head.empty()) {
        const std::size_t line_end = head.find("\r\n");
        const std::string_view line = head.substr(0, line_end);
        head = line_end == std::string_view::npos ? std::string_view() : head.substr(line_end + 2);
        if (first) {
            reply.status = std::atoi(std::string(line.substr(line.find(' ') + 1, 3)).c_str());
            first = false;
        } else {
            reply.headers.emplace_back(line);
        }
    }
    return reply;
}

// Sends the bytes (from `at` on, once `delay` has passed), then reads until the service closes.
inline RawReply raw_exchange(uint16_t port, std::string_view bytes,
                             std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto connection = connect_loopback(port, std::chrono::seconds(2));
    EXPECT_TRUE(connection.has_value()) << connection.error();
    if (!connection) return {};
    (void)send_all(connection->get(), bytes);
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string raw;
    receive_until_closed(connection->get(), raw, deadline);
    return parse_raw_reply(raw);
}

// A request with Content-Length and the given extra header lines ("Name: value").
inline std::string http_request(std::string_view method, std::string_view path,
                                const std::vector<std::string>& headers = {},
                                std::string_view body = {}) {
    std::string request =
        fmt::format("{} {} HTTP/1.1\r\nContent-Length: {}\r\n", method, path, body.size());
    for (const std::string& header : headers)
        request += header + "\r\n";
    request += "\r\n";
    request += body;
    return request;
}

}  // namespace tav::test
