#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tav {

// The reply to one POST /mcp sent as a stream of server-sent events while its call runs: the head
// (200, "Content-Type: text/event-stream", "Connection: close" and the session's Mcp-Session-Id)
// with the first message, then each JSON-RPC message as an "event: message" event whose data is
// the compact JSON. No length is given: the stream ends when the connection closes. Thread-safe.
// A failed write (the client went away, or a reply ran out of time) is passed over, and nothing
// more is sent.
class EventStreamReply {
  public:
    EventStreamReply(int connection, std::string session_id);

    // A notification while the call runs, which never waits: it goes out as far as the socket
    // takes it now, and the rest is kept to go first next time. While such a rest is left, and it
    // can't go out now, the notification is dropped, so at most one event waits here.
    void notify(const nlohmann::json& message);

    // A reply, already written as compact JSON, after what is left of an earlier event: written
    // within the reply limits (http_reply_writer.h), never past `deadline`.
    void send_reply(std::string_view message, std::chrono::steady_clock::time_point deadline);

    // Whether the head has gone out or waits to, so the reply must go on as events.
    bool started();

  private:
    // Sends what is left of the kept event without waiting; true once nothing is left. Under the
    // lock.
    bool send_rest_now();
    // The head when it has not gone yet, and an event's opening. Under the lock.
    void open_event();

    int connection_;
    std::string session_id_;
    std::mutex mutex_;
    bool started_ = false;
    bool failed_ = false;
    std::string bytes_;     // the event being sent, its storage kept from event to event
    std::size_t sent_ = 0;  // how much of it went out
};

}  // namespace tav
