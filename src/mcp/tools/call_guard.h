#pragma once

#include <functional>
#include <string_view>

#include "mcp/tools/mcp_session.h"

namespace tav {

// Whether a tool can change the session (its project or its path), and what it does when another
// program saved the session's file since the session last read or wrote it (session_file_changed).
enum class SessionUse {
    reads,     // only reads the session
    replaces,  // sets the project or the path anew, whatever the file holds
    changes,   // changes the project as the file now holds it: a newer project is read in first
    edits,     // changes items the agent picked by their index in the project it had: refused
               // with file_changed_message then, as the same index may now name another item
};

// Runs one tool's handler on the session so that a failed call changes nothing. A tool that
// changes or edits the project takes the file's writers' lock (writer_lock.h) before it looks at
// the file, waiting until its stop is asked, and holds it to its save or its end, so that no
// other writer's save comes in between. For a tool that
// can change the session, a copy of its project, path and file version is kept first (before a
// newer project is read in, see SessionUse) and put back when the handler fails; when the failing
// call had already saved, the old project is written back whole to the old path (unless another
// program saved it since), or, for a session that had no path, the file the call made is
// removed. An exception from the handler (any tool) ends only this call: the session is put back
// the same way, a crash report is written and the call fails with "The {name} tool stopped
// unexpectedly. A crash report was saved in Tavrolin's logs folder.".
//
// A call whose stop (the session's watch) was asked before it began never runs; one that fails
// once its stop was asked is put back too, and fails with call_cancelled whatever its own
// sentence, so the caller knows to send no reply.
//
// The files the call wrote beside the project end with it (settle_call_files): a failed call of
// any kind leaves none of its new files, and the ones its saves replaced are back.
ToolResult call_with_rollback(McpSession& session, std::string_view name, SessionUse use,
                              const std::function<ToolResult(McpSession&)>& handler);

}  // namespace tav
