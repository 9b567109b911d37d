#pragma once

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// get_status: the status report (status_report); reads no arguments and never fails.
ToolResult get_status_tool(McpSession& session, const nlohmann::json& args);

}  // namespace tav
