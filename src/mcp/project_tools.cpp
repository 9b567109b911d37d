/*
 * Answers each of these tool calls at once with a fixed error that names the tool. Neither the
 * session nor the arguments are read, so a call changes nothing, and the caller gets a failed
 * ToolResult.
 */
#include "mcp/project_tools.h"

namespace tav {

ToolResult create_project_tool(McpSession&, const nlohmann::json&) {
    return std::unexpected("The create_project tool isn't built yet.");
}
ToolResult open_project_tool(McpSession&, const nlohmann::json&) {
    return std::unexpected("The open_project tool isn't built yet.");
}
ToolResult get_project_tool(McpSession&, const nlohmann::json&) {
    return std::unexpected("The get_project tool isn't built yet.");
}
ToolResult save_project_tool(McpSession&, const nlohmann::json&) {
    return std::unexpected("The save_project tool isn't built yet.");
}
ToolResult list_fonts_tool(McpSession&, const nlohmann::json&) {
    return std::unexpected("The list_fonts tool isn't built yet.");
}

}  // namespace tav
