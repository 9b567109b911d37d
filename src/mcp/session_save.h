#pragma once

#include <expected>
#include <string>

#include "mcp/mcp_session.h"

namespace tav {

// Writes the session's project whole to its path, as the project file's indented JSON: a
// temporary file beside it, synced and renamed over it, then the folder synced, so a reader only
// ever sees a whole project. A session without a path first gets a new file of its own in
// Documents/Tavrolin ("agent-{unix seconds}.tavrodoc", then "-2", "-3"... when that name is
// taken), kept as its path even when the write fails. The failure is the system's sentence and
// " (os error N)"; the file at the path is then as it was.
std::expected<void, std::string> save_session_project(McpSession& session);

}  // namespace tav
