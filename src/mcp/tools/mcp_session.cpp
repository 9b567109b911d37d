/*
 * Starts a session with or without a project file, moves a file's project into a session, and
 * turns a tool's result into text. A file that was read goes in through take_project_read, so the
 * project, its path and its version change together.
 */
#include "mcp/tools/mcp_session.h"

#include <system_error>
#include <utility>

#include "mcp/tools/json_values.h"

namespace tav {

SessionStart new_mcp_session(const std::optional<std::filesystem::path>& path) {
    SessionStart start{.session = {.project = new_project(), .path = std::nullopt, .saves = 0},
                       .read_error = std::nullopt};
    if (!path) return start;
    // With an error code, status reports a failure instead of throwing. Only not_found counts as a
    // new file; a path that can't be examined goes on to read_project_file, whose error is then
    // kept.
    std::error_code error;
    if (std::filesystem::status(*path, error).type() == std::filesystem::file_type::not_found) {
        start.session.path = path;
        return start;
    }
    std::expected<ProjectFileRead, std::string> read = read_project_file(*path);
    if (!read) {
        start.read_error = std::move(read.error());
        return start;
    }
    take_project_read(start.session, *path, std::move(*read));
    return start;
}

void take_project_read(McpSession& session, std::filesystem::path path, ProjectFileRead read) {
    session.project = std::move(read.project);
    session.path = std::move(path);
    session.file_stamp = read.stamp;
    session.file_sha256 = std::move(read.sha256);
}

std::string tool_result_text(const ToolResult& result) {
    if (!result) return result.error();
    // Dumping a string would add quotes and escapes, so prose is returned directly.
    if (result->is_string()) return result->get<std::string>();
    return dump_json(*result, 2);
}

}  // namespace tav
