#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "mcp/tools/call_files.h"
#include "mcp/tools/call_watch.h"
#include "model/project.h"
#include "model/project_text.h"
#include "platform/file_stamp.h"
#include "platform/writer_lock.h"

namespace tav {

// One agent's working state. Tools change the project in place, one call at a time. The file's
// version as the session last read or wrote it tells when another program saved it since: see
// call_with_rollback and save_session_project.
struct McpSession {
    Project project;
    std::optional<std::filesystem::path>
        path;                 // where saves go; none until a tool or a save sets it
    std::uint64_t saves = 0;  // successful saves so far
    CallWatch watch = {};     // the running call's; see call_tool
    // `path` as this session last read or wrote it; none while it has neither, and the digest
    // of its bytes then.
    std::optional<FileStamp> file_stamp = std::nullopt;
    std::string file_sha256 = {};
    // The lock of `path`'s writers while a call that changes the project holds it, from its look
    // at the file to its save (call_with_rollback, save_session_project).
    std::optional<WriterLock> writer_lock = std::nullopt;
    CallFiles call_files = {};  // the running call's; see call_with_rollback
};

// A tool's answer: a JSON string for prose, an object for everything else; or the failure's
// sentence for people.
using ToolResult = std::expected<nlohmann::json, std::string>;

struct SessionStart {
    McpSession session;
    // Set when the file exists but does not read as a project: the session then starts from a
    // new project without a path, so no save can replace the user's file.
    std::optional<std::string> read_error;
};

// A session on the project file at `path`: its project when the file reads as one; a new project
// that will be saved there when no file is there; a new project without a path otherwise.
SessionStart new_mcp_session(const std::optional<std::filesystem::path>& path);

// Makes the project read from the file at `path` the session's, with the file's version.
void take_project_read(McpSession& session, std::filesystem::path path, ProjectFileRead read);

// The text every caller shows: a JSON string's own characters, any other value as indented JSON
// (two spaces a level, keys in ascending order), a failure's sentence.
std::string tool_result_text(const ToolResult& result);

}  // namespace tav
