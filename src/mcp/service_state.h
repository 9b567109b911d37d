#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/text_hash.h"
#include "mcp/mcp_message.h"
#include "mcp/mcp_session.h"
#include "mcp/running_requests.h"
#include "platform/poisonable_mutex.h"

namespace tav {

// One HTTP request as a service worker read it.
struct HttpRequest {
    std::string method;  // the request line's first word, as sent
    std::string path;    // its second word up to the first "?"
    // Names trimmed and lower-cased, values trimmed; a later header replaces an earlier one.
    std::unordered_map<std::string, std::string, TextHash, std::equal_to<>> headers;
    std::string body;     // cut to the announced length
    int connection = -1;  // the connection it came on, for a reply streamed while it is made
};

// One reply. The writer adds Content-Length and Connection itself; routes never list them.
struct HttpReply {
    uint16_t status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool streamed = false;  // the route has written the whole reply to the connection itself
};

// An agent session behind its own lock, shared by the table and every request working on it.
struct LockedSession {
    PoisonableMutex lock;
    McpSession session;
};

struct SessionSlot {
    std::shared_ptr<LockedSession> session;
    std::chrono::steady_clock::time_point last_used;
};

using SessionTable = std::unordered_map<std::string, SessionSlot, TextHash, std::equal_to<>>;

// Answers one JSON-RPC message on a session: handle_mcp_message, unless a test puts a slow or
// failing handler in its place to reach what no tool can (a fault outside any tool call).
using McpMessageHandler = std::optional<nlohmann::json> (*)(McpSession&, const nlohmann::json&,
                                                            const RequestLink&);

// What the accept loop, the workers and the MCP handler of one service share.
struct ServiceState {
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    PoisonableMutex sessions_lock;  // guards `sessions`; never held with a session's own lock
    SessionTable sessions;
    std::atomic<uint64_t> counter{1};  // the next session number
    uint16_t port = 0;                 // the port the listener really has
    std::atomic<bool> stop{false};     // set once by POST /shutdown
    McpMessageHandler handle_message = handle_mcp_message;
    // The tool calls of every session that a cancellation can still reach, keyed by session id.
    RunningRequests running;
};

}  // namespace tav
