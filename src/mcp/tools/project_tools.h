#pragma once

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// The tools on the project as a whole, rows of the tool table run by call_tool on the session it
// holds; call_tool puts the session back as it was when one of them fails. Each saves at its own
// point, if at all. Beside a tool that takes arguments, its NAME_properties gives the own
// properties of its input schema, a fresh object on every call.

// Replaces the project with a new one (title, background, hand, shape) and saves it at `path`,
// with ".tavrodoc" added to a file name without an extension: {"created": that path}. A path that
// names no file ("", "notes/") is refused before anything changes, saying so; a hand or shape word
// it doesn't know fails with the words it does.
ToolResult create_project_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json create_project_properties();

// Replaces the project and its path with the file at `path`, taken as given; saves nothing. The
// project summary. A file that does not read leaves the session as it was.
ToolResult open_project_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json open_project_properties();

// The project summary; changes nothing.
ToolResult get_project_tool(McpSession& session, const nlohmann::json& args);

// Saves the project, at `path` (taken as given) when there is one, else at the session's path or
// one the save picks: {"saved": the path}.
ToolResult save_project_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json save_project_properties();

// {"fonts": [{family, source, style}]}: the recommended fonts, then the web-font catalogue's, then
// this computer's, each family once, those matching `query` (family or style, in any letter case),
// at most `limit` (60 unless a whole number of at least 0). Changes nothing; never fails.
ToolResult list_fonts_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json list_fonts_properties();

}  // namespace tav
