#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string_view>

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// What the transport gives one message: the stop its cancellation asks, and where the server's own
// messages about it go before the reply (a progress notification as the JSON-RPC message whole).
// `notify` is called from the call's threads, so it must be thread-safe; empty when the
// transport has no way to send them.
struct RequestLink {
    std::stop_token stop = {};
    std::function<void(const nlohmann::json& notice)> notify = {};
};

// Answers one JSON-RPC message that already parsed, on the session, which the caller holds alone
// for the call. Methods: "initialize", "ping", "tools/list", "tools/call"; every name beginning
// with "notifications/" is accepted silently; any other name (letter case counts) gets the error
// -32601 "Unknown method {name}". Malformed parts fall back to defaults (no id, the empty method
// name, empty params); a message that is not an object is one without members. A message without
// an "id" member gets no reply, though its method is carried out (a tools/call still runs its
// tool); a null id is an id. A tool's failure is a successful reply with "isError" true. Keeps no
// state: "initialize" is neither required nor remembered. Only "tools/call" touches the session.
//
// A "tools/call" runs its tool with the link's stop; when the request carries
// params._meta.progressToken (a string or an integer) and the link can notify, the tool's progress
// goes out as "notifications/progress" (progress_notifier): rising, at most four a second, and
// none once the link's stop is asked. A call that ended cancelled (call_cancelled) gets no reply
// at all. A string token longer than 1 KiB, which every notification would copy, is refused with
// -32602 "The progress token is longer than 1 KiB. Send a shorter one." before the tool runs.
std::optional<nlohmann::json> handle_mcp_message(McpSession& session, const nlohmann::json& message,
                                                 const RequestLink& link = {});

// Passes a call's progress on through `notify` as "notifications/progress" {progressToken: token,
// progress, total (when not 0), message (when not empty)}: only steps past the last sent, at most
// one report an interval (250 ms), and none once `stop` is asked. Asking the stop waits for a
// notice being sent, so that none starts after it. Thread-safe.
std::function<void(std::uint64_t done, std::uint64_t total, std::string_view note)>
progress_notifier(nlohmann::json token, std::function<void(const nlohmann::json&)> notify,
                  std::stop_token stop);

// The params.requestId of a "notifications/cancelled" (a string or an integer); none for any other
// message.
std::optional<nlohmann::json> cancelled_request_id(const nlohmann::json& message);

// A JSON-RPC error reply: {"error": {"code", "message"}, "id", "jsonrpc": "2.0"}.
nlohmann::json error_reply(nlohmann::json id, int code, std::string_view message);

// The message's "id" member; none for a message without one (or one that is not an object).
std::optional<nlohmann::json> request_id(const nlohmann::json& message);

// For a transport that caught an allocation failure while reading or answering one request:
// writes the crash report of the failure being handled and gives the error reply under `id`
// (null for a request that never parsed): -32603 "Tavrolin ran out of memory for this request. A
// crash report was saved in Tavrolin's logs folder.". Nothing outside a tool call keeps state,
// and a tool call puts its session back itself, so the session goes on as it was.
nlohmann::json out_of_memory_reply(nlohmann::json id);

// Whether the message is a "tools/call", with an id or without.
bool is_tool_call(const nlohmann::json& message);

// Whether the message is a "tools/call" request that asks for progress.
bool asks_for_progress(const nlohmann::json& message);

}  // namespace tav
