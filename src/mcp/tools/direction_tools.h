#pragma once

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// The tools with which an agent learns to direct a video, has it reviewed and polished, and
// builds whole videos or single shots from templates and snippets; run by call_tool, which puts
// the session back as it was when one of them fails.

// The house rules of a good video: one fixed text of 14 lines, as a JSON string.
ToolResult cinematic_guide_tool(McpSession& session, const nlohmann::json& args);

// An editor's review of the project, which stays as it is: {"issues", "score", "strengths",
// "total_secs"}.
ToolResult review_production_tool(McpSession& session, const nlohmann::json& args);

// The cinematic pass, bold only when `style` is exactly "bold", plus background music from the
// built-in composer when the project has none (a failed track adds nothing); saves once and
// answers {"changes", "remaining_issues", "score"} from a review of the saved project.
ToolResult auto_direct_tool(McpSession& session, const nlohmann::json& args);

// A whole video from the template `template` (its key exactly as written) after the board's
// content: {"beats", "issues", "items", "notes", "score", "shape", "total_secs"}.
ToolResult create_from_template_tool(McpSession& session, const nlohmann::json& args);

// One shot from the snippet `snippet` (its key exactly as written) after the board's content:
// {"items", "notes", "total_secs"}.
ToolResult add_snippet_tool(McpSession& session, const nlohmann::json& args);

}  // namespace tav
