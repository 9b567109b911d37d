#pragma once

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// The tools that change, take out, reorder and lay out the items already on the board, each
// addressing an item by its index in the play order; rows of the tool table run by call_tool,
// which saves the project after them and puts the session back as it was when one of them
// fails. Beside a tool that takes arguments, its NAME_properties gives the own
// properties of its input schema, a fresh object on every call.

// Applies the call's item properties, and those of the item's own kind, to the item at `index`:
// {"updated": index, "notes"}.
ToolResult update_element_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json update_element_properties();

// Takes the item at `index` out; no file is deleted. {"removed": index, "count": items left}.
ToolResult remove_element_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json remove_element_properties();

// Moves the item at `from` to `to`, or last when `to` is past the end: {"moved_to": its place}.
ToolResult move_element_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json move_element_properties();

// Re-places every item with arrange_items (`style` "grid" and `spacing` 120 unless given), saves,
// and answers the project summary, which names the path the save gave.
ToolResult auto_layout_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json auto_layout_properties();

}  // namespace tav
