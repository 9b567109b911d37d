#pragma once

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// The tools with which an agent learns to direct a video, has it reviewed and polished, and
// builds whole videos or single shots from templates and snippets; rows of the tool table run by
// call_tool, which saves after a change and puts the session back as it was when one of them
// fails. Beside a tool that takes arguments, its NAME_properties gives the own
// properties of its input schema, a fresh object on every call.

// The house rules of a good video: one fixed text of 14 lines, as a JSON string.
ToolResult cinematic_guide_tool(McpSession& session, const nlohmann::json& args);

// An editor's review of the project, which stays as it is: {"issues", "score", "strengths",
// "total_secs"}.
ToolResult review_production_tool(McpSession& session, const nlohmann::json& args);

// The cinematic pass, bold only when `style` is exactly "bold", plus background music from the
// built-in composer when the project has none (a failed track adds nothing); answers {"changes",
// "remaining_issues", "score"} from a review of the project as it will be saved.
ToolResult auto_direct_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json auto_direct_properties();

// A whole video from the template `template` (its key exactly as written) after the board's
// content: {"beats", "issues", "items", "notes", "score", "shape", "total_secs"}.
ToolResult create_from_template_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json create_from_template_properties();

// One shot from the snippet `snippet` (its key exactly as written) after the board's content:
// {"items", "notes", "total_secs"}.
ToolResult add_snippet_tool(McpSession& session, const nlohmann::json& args);
nlohmann::json add_snippet_properties();

}  // namespace tav
