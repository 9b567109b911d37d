#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/text_hash.h"
#include "mcp/protocol/http_message.h"
#include "mcp/protocol/running_requests.h"
#include "mcp/service/mcp_message.h"
#include "mcp/tools/mcp_session.h"
#include "platform/poisonable_mutex.h"

namespace tav {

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
