#pragma once

#include <nlohmann/json.hpp>

#include "mcp/mcp_session.h"

namespace tav {

// The tools on the project as a whole, run by call_tool on the session it holds.
ToolResult create_project_tool(McpSession& session, const nlohmann::json& args);
ToolResult open_project_tool(McpSession& session, const nlohmann::json& args);
ToolResult get_project_tool(McpSession& session, const nlohmann::json& args);
ToolResult save_project_tool(McpSession& session, const nlohmann::json& args);
ToolResult list_fonts_tool(McpSession& session, const nlohmann::json& args);

}  // namespace tav
