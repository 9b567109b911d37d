#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// Runs the tool named exactly `name` (letter case counts, nothing trimmed) on the session, which
// the caller holds alone for the call, as its row of the tool table says (tool_table_p.h):
// "Unknown tool {name}" for a name that names none; each argument checked against the tool's
// input schema (checked_arguments: a number or boolean written as text is taken as meant, any
// other value the schema doesn't take is refused by its name); "{argument} is required" (then the
// row's hint for it, if any) for a required argument missing; and a save after a tool that changed
// the project (unless it saves at its own point). The arguments are only read; a value that is not
// an object reads as one without keys. A failed call changes nothing, and an exception ends only
// the call (call_with_rollback). `watch` is the session's for the call's length, and the default
// one again afterwards.
ToolResult call_tool(McpSession& session, std::string_view name, const nlohmann::json& args,
                     CallWatch watch = {});

}  // namespace tav
