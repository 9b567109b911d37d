#include "mcp/tools/project_tools.h"

#include <expected>
#include <filesystem>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "mcp/tools/arguments.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/project_summary.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/session_save.h"
#include "model/enum_words.h"
#include "model/shape_word.h"

namespace tav {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr std::string_view example_project_name = "talk.tavrodoc";

// The new project's file: the path with ".tavrodoc" added when its file name has no extension. A
// path without a file name ("", "notes/", "..") is refused: the save would meet a folder there.
std::expected<fs::path, std::string> new_project_path(const std::string& text) {
    if (text.empty()) {
        return std::unexpected(fmt::format("path is empty: give the project's file name, e.g. {}.",
                                           example_project_name));
    }
    fs::path path = text;
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") {
        return std::unexpected(
            fmt::format("path '{}' names a folder: give the project's file name, e.g. {}.", text,
                        (path / example_project_name).string()));
    }
    if (!name.has_extension()) path += ".tavrodoc";
    return path;
}

// The board choices for the description: every preset's name, then a colour code.
std::string background_description() {
    return fmt::format("{} or #rrggbb",
                       fmt::join(BOARD_PRESETS | std::views::transform(&BoardPreset::name), ", "));
}

}  // namespace

ToolResult create_project_tool(McpSession& session, const json& args) {
    const std::expected<fs::path, std::string> named =
        new_project_path(required_text(args, "path"));
    if (!named) return std::unexpected(named.error());
    const fs::path& path = *named;

    Project project = new_project();
    project.title = arg_string(args, "title").value_or("");
    const std::expected<std::optional<Rgb>, std::string> background = arg_color(args, "background");
    if (!background) return std::unexpected(background.error());
    if (*background) project.background = **background;
    if (const std::optional<std::string> hand = arg_string(args, "hand")) {
        const std::optional<Pen> pen = parse_pen_word(*hand);
        if (!pen) {
            return std::unexpected(
                fmt::format("Unknown hand '{}'. Options: {}", *hand, fmt::join(pen_words(), ", ")));
        }
        project.hand = *pen;
    }
    if (const std::optional<std::string> word = arg_string(args, "shape")) {
        const auto shape = read_shape_word(*word);
        if (!shape) return std::unexpected(shape.error());
        project.shape = *shape;
    }

    // A folder that cannot be made shows in the save's own error.
    if (path.has_parent_path()) make_call_folder(session.call_files, path.parent_path());
    session.project = std::move(project);
    session.path = path;
    // A new project: whatever the file at the path holds is replaced on purpose.
    session.file_stamp.reset();
    if (auto saved = save_session_project(session); !saved) {
        return std::unexpected(std::move(saved.error()));
    }
    return json{{"created", path.string()}};
}

ToolResult open_project_tool(McpSession& session, const json& args) {
    const std::string path = required_text(args, "path");
    std::expected<ProjectFileRead, std::string> read = read_project_file(path);
    if (!read) return std::unexpected(std::move(read.error()));
    take_project_read(session, fs::path(path), std::move(*read));
    return project_summary(session);
}

ToolResult get_project_tool(McpSession& session, const json&) {
    return project_summary(session);
}

ToolResult save_project_tool(McpSession& session, const json& args) {
    if (std::optional<std::string> path = arg_string(args, "path")) {
        // The file named is replaced on purpose; only the session's own is kept from other saves.
        if (session.path != fs::path(*path)) session.file_stamp.reset();
        session.path = fs::path(std::move(*path));
    }
    if (auto saved = save_session_project(session); !saved) {
        return std::unexpected(std::move(saved.error()));
    }
    // A successful save leaves the session with a path: its own or one the save picked.
    return json{{"saved", session.path.value_or(fs::path()).string()}};
}

json create_project_properties() {
    return {
        {"path", schema_property("string")},
        {"title", schema_property("string")},
        {"background", colour_property(background_description())},
        {"hand", enum_property("string", json_string_array(pen_words()))},
        // Other names of a shape ("portrait", "16:9") are taken too, so the words are no enum.
        {"shape", schema_property("string",
                                  "wide 16:9 (default), tall 9:16 for TikTok, Reels and Shorts, "
                                  "square 1:1 for feeds.")},
    };
}

json open_project_properties() {
    return {{"path", schema_property("string")}};
}

json save_project_properties() {
    return {{"path", schema_property("string")}};
}

}  // namespace tav
