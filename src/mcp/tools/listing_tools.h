#pragma once

#include <nlohmann/json.hpp>

#include "ai/device_report.h"
#include "mcp/tools/mcp_session.h"

namespace tav {

// The tools that list what the other tools accept, run by call_tool. They read no arguments and
// change nothing.

// The list_options reply, the models' fit judged against `report`: {"backgrounds", "drawings",
// "emphasis", "exits", "hand_looks", "hands", "models", "music_moods", "recommended_fonts",
// "reveals"}.
nlohmann::json option_lists(const DeviceReport& report);

// option_lists of this computer as kept_device_report keeps it: measured on the first call.
ToolResult list_options_tool(McpSession& session, const nlohmann::json& args);

// {"templates": template_listing(), "tip": what to do before and after building}.
ToolResult list_templates_tool(McpSession& session, const nlohmann::json& args);

// {"snippets": snippet_listing()}.
ToolResult list_snippets_tool(McpSession& session, const nlohmann::json& args);

}  // namespace tav
