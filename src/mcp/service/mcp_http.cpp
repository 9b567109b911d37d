#include "mcp/service/mcp_http.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "mcp/protocol/event_stream_reply.h"
#include "mcp/protocol/http_reply_writer.h"
#include "mcp/protocol/json_writer.h"
#include "mcp/protocol/request_json.h"
#include "mcp/protocol/session_id.h"
#include "platform/json_nesting.h"

namespace tav {
namespace {

using nlohmann::json;

constexpr int max_http_body_depth = 128;
constexpr std::size_t http_session_limit = 100;  // slots before an "initialize" evicts one
constexpr std::string_view default_session_id = "default";
constexpr std::string_view session_header = "mcp-session-id";

HttpReply json_text_reply(uint16_t status, std::string text) {
    return HttpReply{.status = status,
                     .headers = {{"Content-Type", "application/json"}},
                     .body = std::move(text)};
}

HttpReply http_rpc_error_reply(uint16_t status, int code, std::string_view message) {
    return json_http_reply(status, error_reply(nullptr, code, message));
}

HttpReply http_parse_error_reply() {
    return http_rpc_error_reply(400, parse_error_code, "Parse error");
}

HttpReply http_busy_reply() {
    return json_http_reply(500, {{"error", "busy"}});
}

bool holds_initialize(std::span<const json> messages) {
    return std::ranges::any_of(messages, [](const json& message) {
        if (!message.is_object()) return false;
        const auto method = message.find("method");
        return method != message.end() && method->is_string() &&
               method->get_ref<const std::string&>() == "initialize";
    });
}

std::shared_ptr<LockedSession> new_locked_session() {
    auto locked = std::make_shared<LockedSession>();
    locked->session = new_mcp_session(std::nullopt).session;
    return locked;
}

// Drops the slot used least recently; among equal times the first met goes.
void evict_least_recent(SessionTable& sessions) {
    auto oldest = sessions.begin();
    for (auto slot = sessions.begin(); slot != sessions.end(); ++slot) {
        if (slot->second.last_used < oldest->second.last_used) oldest = slot;
    }
    if (oldest != sessions.end()) sessions.erase(oldest);
}

struct ChosenSession {
    std::string id;
    std::shared_ptr<LockedSession> session;
};

// The session that serves the request, or the reply that refuses it. Holds the table lock only
// for its own length.
std::variant<ChosenSession, HttpReply> choose_session(const HttpRequest& request,
                                                      ServiceState& state, bool initialize) {
    const PoisonableMutex::Guard table(state.sessions_lock);
    if (table.broken()) return http_busy_reply();
    const auto now = std::chrono::steady_clock::now();
    if (initialize) {
        if (state.sessions.size() >= http_session_limit) evict_least_recent(state.sessions);
        ChosenSession chosen{new_session_id(state.counter.fetch_add(1)), new_locked_session()};
        state.sessions.insert_or_assign(chosen.id, SessionSlot{chosen.session, now});
        return chosen;
    }
    const auto header = request.headers.find(session_header);
    std::string id(header != request.headers.end() ? std::string_view(header->second)
                                                   : default_session_id);
    if (const auto slot = state.sessions.find(id); slot != state.sessions.end()) {
        slot->second.last_used = now;
        return ChosenSession{std::move(id), slot->second.session};
    }
    if (id != default_session_id)
        return http_rpc_error_reply(404, -32001, "Session not found. Initialize again.");
    ChosenSession chosen{std::move(id), new_locked_session()};
    state.sessions.emplace(chosen.id, SessionSlot{chosen.session, now});
    return chosen;
}

bool accepts_event_stream(const HttpRequest& request) {
    const auto accept = request.headers.find("accept");
    return accept != request.headers.end() &&
           accept->second.find("text/event-stream") != std::string::npos;
}

// Asks the stop of every call that a "notifications/cancelled" of the body names in the session
// the header names, without waiting for any lock: the call holds its session's. A body of
// cancellations only is then answered 202 at once.
std::optional<HttpReply> cancel_named_calls(const HttpRequest& request, ServiceState& state,
                                            std::span<const json> messages) {
    const auto header = request.headers.find(session_header);
    const std::string_view session_id =
        header != request.headers.end() ? std::string_view(header->second) : default_session_id;
    bool only_cancels = !messages.empty();
    for (const json& message : messages) {
        if (const std::optional<json> id = cancelled_request_id(message)) {
            state.running.cancel(request_key(session_id, *id));
        } else {
            only_cancels = false;
        }
    }
    if (!only_cancels) return std::nullopt;
    HttpReply accepted{.status = 202, .headers = {}, .body = {}};
    if (header != request.headers.end())
        accepted.headers.emplace_back("Mcp-Session-Id", header->second);
    return accepted;
}

// The replies of one request as compact JSON, each written as soon as it is made: the reply body
// (the array of a batch), and where each reply lies in it for a reply that goes on as events.
class ReplyText {
  public:
    explicit ReplyText(bool batch) : batch_(batch) {
        if (batch_) text_ = "[";
    }

    // A reply that can't be written whole is taken back, so the text stays whole.
    void add(const json& reply) {
        const std::size_t mark = text_.size();
        try {
            if (!spans_.empty()) text_ += ',';
            const std::size_t start = text_.size();
            append_json(text_, reply, -1);
            spans_.emplace_back(start, text_.size() - start);
        } catch (...) {
            text_.resize(mark);
            throw;
        }
    }

    bool empty() const { return spans_.empty(); }

    // Every reply as an event, all within one reply's time limits.
    void send_each(EventStreamReply& stream) const {
        const auto deadline = reply_deadline();
        for (const auto& [start, size] : spans_)
            stream.send_reply(std::string_view(text_).substr(start, size), deadline);
    }

    std::string take() && {
        if (batch_) text_ += ']';
        return std::move(text_);
    }

  private:
    bool batch_;
    std::string text_;
    std::vector<std::pair<std::size_t, std::size_t>> spans_;  // start and size
};

HttpReply answer_mcp_post(const HttpRequest& request, ServiceState& state) {
    if (request.memory_refused) {
        const bool busy = *request.memory_refused == MemoryBudget::Refusal::busy;
        return http_rpc_error_reply(busy ? 503 : 413, invalid_request_code,
                                    memory_refusal_message(*request.memory_refused));
    }
    if (!json_nesting_within(request.body, max_http_body_depth)) return http_parse_error_reply();
    std::expected<json, RequestJsonError> read = read_request_json(request.body, request.memory);
    if (!read) {
        if (read.error().code == parse_error_code) return http_parse_error_reply();
        return http_rpc_error_reply(400, read.error().code, read.error().message);
    }
    const json& body = *read;

    const bool batch = body.is_array();
    const std::span<const json> messages =
        batch ? std::span<const json>(body.get_ref<const json::array_t&>())
              : std::span<const json>(&body, 1);

    if (const std::optional<HttpReply> cancelled = cancel_named_calls(request, state, messages))
        return *cancelled;

    std::variant<ChosenSession, HttpReply> choice =
        choose_session(request, state, holds_initialize(messages));
    if (HttpReply* refused = std::get_if<HttpReply>(&choice)) return std::move(*refused);
    const ChosenSession chosen = std::move(std::get<ChosenSession>(choice));

    // Entered before the session's lock is waited for, so that a cancellation reaches a call that
    // waits behind another.
    std::vector<std::optional<RunningRequests::Entry>> entries;
    entries.reserve(messages.size());
    for (const json& message : messages) {
        entries.emplace_back();
        if (is_tool_call(message) && message.contains("id"))
            entries.back().emplace(state.running.enter(request_key(chosen.id, message["id"])));
    }
    std::optional<EventStreamReply> stream;
    if (request.connection >= 0 && accepts_event_stream(request) &&
        std::ranges::any_of(messages, asks_for_progress)) {
        stream.emplace(request.connection, chosen.id);
    }

    ReplyText replies(batch);
    {
        const PoisonableMutex::Guard hold(chosen.session->lock);
        if (hold.broken()) return http_busy_reply();
        for (std::size_t i = 0; i < messages.size(); ++i) {
            RequestLink link;
            if (entries[i]) link.stop = entries[i]->token();
            if (stream) link.notify = [&stream](const json& notice) { stream->notify(notice); };
            // Running out of memory ends this message only: the session is as it was.
            try {
                if (std::optional<json> reply =
                        state.handle_message(chosen.session->session, messages[i], link))
                    replies.add(*reply);
            } catch (const std::bad_alloc&) {
                const std::optional<json> id = request_id(messages[i]);
                const json failed = out_of_memory_reply(id.value_or(nullptr));
                if (id) replies.add(failed);
            }
        }
    }
    // Every call has ended: a shutdown need not wait while the replies are written.
    entries.clear();
    if (stream && stream->started()) {
        replies.send_each(*stream);
        return HttpReply{.status = 200, .headers = {}, .body = {}, .streamed = true};
    }

    HttpReply reply;
    if (replies.empty()) {
        reply.status = 202;
    } else {
        reply = json_text_reply(200, std::move(replies).take());
    }
    reply.headers.emplace_back("Mcp-Session-Id", chosen.id);
    return reply;
}

}  // namespace

HttpReply json_http_reply(uint16_t status, const json& value) {
    std::string text;
    append_json(text, value, -1);
    return json_text_reply(status, std::move(text));
}

HttpReply handle_mcp_http(const HttpRequest& request, ServiceState& state) {
    try {
        return answer_mcp_post(request, state);
    } catch (const std::bad_alloc&) {
        return json_http_reply(500, out_of_memory_reply(nullptr));
    }
}

}  // namespace tav
