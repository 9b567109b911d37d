#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "mcp/tools/mcp_session.h"

namespace tav {

// Writes the session's project whole to its path, as the project file's text (project_file_text:
// its made media named from the file's folder), through the platform's whole-file writer (a
// uniquely named temporary file beside it, synced and renamed over it, then the folder synced), so
// a reader only ever sees a whole project. A session without
// a path first gets a new file of its own in Documents/Tavrolin (the private temporary folder when
// no Documents folder can be had): "agent-{unix seconds}.tavrodoc", then "agent-{secs}-2.tavrodoc",
// "-3"... when that name is taken, reserved by creating it exclusively. When the write fails that
// new file is removed and the session keeps no path. A failure is the system's sentence and
// " (os error N)" (or the project file's own sentence for a project it can't hold); the file at
// the path is then as it was. `saves` counts the successful ones, and each takes the file's new
// version into the session. Once the running call's stop is asked (the session's watch) nothing
// is written, and the call fails with call_cancelled. When another program saved the file since
// the session last read or wrote it (session_file_changed), nothing is written either, and the
// failure is file_changed_message: no edit is replaced unseen. From that look to the rename the
// file's writers' lock (writer_lock.h) is held: the running call's own when it guards this file,
// which the save lets go, else one taken for the save and waited for until the call's stop is
// asked. Past those checks the call's pending files (clips, tracks) are put in place before the
// project (commit_pending_files), and a save that fails then leaves them to the call's rollback.
// The version the session keeps is the file it wrote, never a later writer's.
std::expected<void, std::string> save_session_project(McpSession& session);

// Whether another program saved the session's file since the session last read or wrote it
// (file_changed_since); never for a session that has not, as one on a file named anew.
bool session_file_changed(McpSession& session);

// "{path} was changed by another program since this session read it; call open_project to load
// it, then try again."
std::string file_changed_message(const std::filesystem::path& path);

// The save after an edit, then `answer`; the save's message when it fails.
ToolResult save_then_answer(McpSession& session, nlohmann::json answer);

}  // namespace tav
