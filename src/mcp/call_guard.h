#pragma once

#include <functional>
#include <string_view>

#include "mcp/mcp_session.h"

namespace tav {

// Whether a tool can change the session (its project or its path).
enum class SessionUse { reads, changes };

// Runs one tool's handler on the session so that a failed call changes nothing. For a tool that
// `changes` the session, a copy of its project and path is kept first and put back when the
// handler fails; when the failing call had already saved, the old project is written back whole
// to the old path, or, for a session that had no path, the file the call made is removed. An
// exception from the handler (any tool) ends only this call: the session is put back the same
// way, a crash report is written and the call fails with "The {name} tool stopped unexpectedly.
// A crash report was saved in Tavrolin's logs folder.".
//
// A call whose stop (the session's watch) was asked before it began never runs; one that fails
// once its stop was asked is put back too, and fails with call_cancelled whatever its own
// sentence, so the caller knows to send no reply.
ToolResult call_with_rollback(McpSession& session, std::string_view name, SessionUse use,
                              const std::function<ToolResult(McpSession&)>& handler);

}  // namespace tav
