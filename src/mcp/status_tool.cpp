/*
 * Answers with status_report() as it stands, reading neither the session nor the arguments.
 */
#include "mcp/status_tool.h"

#include "mcp/status_report.h"

namespace tav {

ToolResult get_status_tool(McpSession&, const nlohmann::json&) {
    return status_report();
}

}  // namespace tav
