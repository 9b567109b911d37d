#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "mcp/mcp_session.h"

namespace tav {

// Answers one JSON-RPC message that already parsed, on the session, which the caller holds alone
// for the call. Methods: "initialize", "ping", "tools/list", "tools/call"; every name beginning
// with "notifications/" is accepted silently; any other name (letter case counts) gets the error
// -32601 "Unknown method {name}". Malformed parts fall back to defaults (no id, the empty method
// name, empty params); a message that is not an object is one without members. A message without
// an "id" member gets no reply, though its method is carried out (a tools/call still runs its
// tool); a null id is an id. A tool's failure is a successful reply with "isError" true. Keeps no
// state: "initialize" is neither required nor remembered.
std::optional<nlohmann::json> handle_mcp_message(McpSession& session,
                                                 const nlohmann::json& message);

}  // namespace tav
