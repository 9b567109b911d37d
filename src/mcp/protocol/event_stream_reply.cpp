/*
 * Streams events over one connection from a single buffer, where bytes_ holds the current event
 * and sent_ marks how far it went out. notify sends without waiting and may leave a rest;
 * send_reply first finishes that rest, then writes its own event up to a deadline. Both hold the
 * mutex throughout, so events never interleave, and failed_ stops all later sending.
 */
#include "mcp/protocol/event_stream_reply.h"

#include <iterator>
#include <utility>

#include <fmt/core.h>

#include "mcp/protocol/http_reply_writer.h"
#include "mcp/protocol/json_writer.h"
#include "platform/tcp_socket.h"

namespace tav {

EventStreamReply::EventStreamReply(int connection, std::string session_id)
    : connection_(connection), session_id_(std::move(session_id)) {}

bool EventStreamReply::send_rest_now() {
    // A deadline that has come: send_some takes what fits and never waits.
    const auto now = std::chrono::steady_clock::now();
    while (sent_ < bytes_.size()) {
        const Sent sent = send_some(connection_, std::string_view(bytes_).substr(sent_), now);
        // sent_ keeps its place: with 200 of 500 bytes out, the next call goes on at byte 200.
        if (sent.end == SendEnd::timed_out) return false;
        if (sent.end == SendEnd::failed) {
            failed_ = true;
            return false;
        }
        sent_ += sent.size;
    }
    return true;
}

void EventStreamReply::open_event() {
    bytes_.clear();
    sent_ = 0;
    if (!started_) {
        fmt::format_to(std::back_inserter(bytes_),
                       "HTTP/1.1 200 {}\r\nContent-Type: text/event-stream\r\nCache-Control: "
                       "no-cache\r\nConnection: close\r\nMcp-Session-Id: {}\r\n\r\n",
                       reason_phrase(200), session_id_);
        // Set once the head is in the buffer, even if no byte of it has been sent.
        started_ = true;
    }
    bytes_ += "event: message\ndata: ";
}

void EventStreamReply::notify(const nlohmann::json& message) {
    const std::lock_guard lock(mutex_);
    // open_event clears the buffer, so going on with a rest still unsent would cut that event in
    // half.
    if (failed_ || !send_rest_now()) return;
    open_event();
    append_json(bytes_, message, -1);
    bytes_ += "\n\n";
    send_rest_now();
}

void EventStreamReply::send_reply(std::string_view message,
                                  std::chrono::steady_clock::time_point deadline) {
    const std::lock_guard lock(mutex_);
    if (failed_) return;
    const auto write = [&](std::string_view bytes) {
        failed_ = failed_ || !write_reply_bytes(connection_, bytes, deadline);
    };
    // Has to come before open_event, which discards the buffer.
    write(std::string_view(bytes_).substr(sent_));
    // The message is written from where it lies, so a large reply is not copied.
    open_event();
    write(bytes_);
    write(message);
    write("\n\n");
    // Emptied so that a later call doesn't send this opening again.
    bytes_.clear();
    sent_ = 0;
}

bool EventStreamReply::started() {
    const std::lock_guard lock(mutex_);
    return started_;
}

}  // namespace tav
