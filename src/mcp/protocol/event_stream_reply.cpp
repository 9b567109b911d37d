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

template <typename WriteMessage>
void EventStreamReply::send_event(WriteMessage&& write_message) {
    const std::lock_guard lock(mutex_);
    if (failed_) return;
    bytes_.clear();
    if (!started_) {
        fmt::format_to(std::back_inserter(bytes_),
                       "HTTP/1.1 200 {}\r\nContent-Type: text/event-stream\r\nCache-Control: "
                       "no-cache\r\nConnection: close\r\nMcp-Session-Id: {}\r\n\r\n",
                       reason_phrase(200), session_id_);
        started_ = true;
    }
    bytes_ += "event: message\ndata: ";
    write_message(bytes_);
    bytes_ += "\n\n";
    failed_ = !send_all(connection_, bytes_).has_value();
}

void EventStreamReply::send(const nlohmann::json& message) {
    send_event([&message](std::string& bytes) { append_json(bytes, message, -1); });
}

void EventStreamReply::send_text(std::string_view message) {
    send_event([message](std::string& bytes) { bytes += message; });
}

bool EventStreamReply::started() {
    const std::lock_guard lock(mutex_);
    return started_;
}

}  // namespace tav
