#pragma once

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// The card tools, rows of the tool table run by call_tool on the session it holds (see
// tool_table_p.h for the required arguments and the save after a change); call_tool puts the
// session back as it was when one of them fails. Renders and engine downloads finish before a
// tool answers. Beside a tool that takes arguments, its NAME_properties gives the own
// properties of its input schema, a fresh object on every call.

// {"cards": card_kind_listing(), "custom_html": the guide to writing one's own HTML card,
// "engine": the card engine's display name, or null when no browser is found}. Changes nothing.
ToolResult list_cards_tool(McpSession& session, const nlohmann::json& args);

// A new card of the kind "template" names (aliases too), filled from "fields" and the top-level
// arguments named like the kind's fields, "width" wide (the kind's own width without one), added
// through append_item and then rendered (prepare_card_item). A failed render leaves the card added
// at its first size: the reply carries "card_problem" in place of "card". {"added_index", "card" |
// "card_problem", "notes", "tip", "total_secs"}.
ToolResult add_card_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json add_card_properties();

// add_card for the kind html, from "html" and "css".
ToolResult add_html_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json add_html_properties();

// Changes the card item at "index": its kind ("template"), fields (merged: others are kept),
// "animate", "width" and the common item properties, and renders it again.
// {"card", "notes", "total_secs", "updated"}.
ToolResult update_card_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json update_card_properties();

// Writes one frame of the card item at "index" to "out", taken as given (its folders are made):
// at "time" seconds, else the finished look. {"picture": out}. Changes nothing in the project.
ToolResult preview_card_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json preview_card_properties();

// Fetches the program's own card engine unless it is there: {"engine": the name of the engine
// cards now use}.
ToolResult install_card_engine_tool(McpSession& session, const nlohmann::json& args);

}  // namespace tav
