#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tav {

// The reply to one POST /mcp sent as a stream of server-sent events while its call runs: the head
// (200, "Content-Type: text/event-stream", "Connection: close" and the session's Mcp-Session-Id)
// with the first message, then each JSON-RPC message as an "event: message" event whose data is
// the compact JSON. No length is given: the stream ends when the connection closes. Thread-safe.
// A failed write (the client went away) is passed over, and nothing more is sent.
class EventStreamReply {
  public:
    EventStreamReply(int connection, std::string session_id);

    void send(const nlohmann::json& message);
    // The same for a message already written as compact JSON.
    void send_text(std::string_view message);

    // Whether the head has gone out, so the reply must go on as events.
    bool started();

  private:
    // The event around `write_message`, which appends the message's JSON; under the lock.
    template <typename WriteMessage>
    void send_event(WriteMessage&& write_message);

    int connection_;
    std::string session_id_;
    std::mutex mutex_;
    bool started_ = false;
    bool failed_ = false;
    std::string bytes_;  // kept from event to event
};

}  // namespace tav
