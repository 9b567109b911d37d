#pragma once

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// The tools that change, take out, reorder and lay out the items already on the board, each
// addressing an item by its index in the play order and saving the project; call_tool puts the
// session back as it was when one of them fails.

// Applies the call's item properties, and those of the item's own kind, to the item at `index`:
// {"updated": index, "notes"}.
ToolResult update_element_tool(McpSession& session, const nlohmann::json& args);

// Takes the item at `index` out; no file is deleted. {"removed": index, "count": items left}.
ToolResult remove_element_tool(McpSession& session, const nlohmann::json& args);

// Moves the item at `from` to `to`, or last when `to` is past the end: {"moved_to": its place}.
ToolResult move_element_tool(McpSession& session, const nlohmann::json& args);

// Re-places every item with arrange_items (`style` "grid" and `spacing` 120 unless given) and
// answers the project summary.
ToolResult auto_layout_tool(McpSession& session, const nlohmann::json& args);

}  // namespace tav
