/*
 * Answers with a fresh status_report() on each call, ignoring session and arguments.
 */
#include "mcp/tools/status_tool.h"

#include "mcp/tools/status_report.h"

namespace tav {

ToolResult get_status_tool(McpSession&, const nlohmann::json&) {
    return status_report();
}

}  // namespace tav
