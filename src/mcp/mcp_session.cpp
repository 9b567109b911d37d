/*
 * Sets up the state a session starts with and turns a tool's result into plain text.
 */
#include "mcp/mcp_session.h"

#include <system_error>

#include "mcp/catalogue/json_values.h"
#include "mcp/catalogue/project_reading.h"

namespace tav {

SessionStart new_mcp_session(const std::optional<std::filesystem::path>& path) {
    SessionStart start{.session = {.project = new_project(), .path = std::nullopt, .saves = 0},
                       .read_error = std::nullopt};
    if (!path) return start;
    std::error_code error;
    // A path where nothing exists yet is no error: the new project keeps it.
    if (std::filesystem::status(*path, error).type() == std::filesystem::file_type::not_found) {
        start.session.path = path;
        return start;
    }
    std::expected<Project, std::string> read = read_project_file(path->string());
    if (!read) {
        // The path stays unset, so the session isn't tied to a file it couldn't read.
        start.read_error = std::move(read.error());
        return start;
    }
    start.session.project = std::move(*read);
    start.session.path = path;
    return start;
}

std::string tool_result_text(const ToolResult& result) {
    if (!result) return result.error();
    // Dumping a string would add quotes and escapes.
    if (result->is_string()) return result->get<std::string>();
    return dump_json(*result, 2);
}

}  // namespace tav
