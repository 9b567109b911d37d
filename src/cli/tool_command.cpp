/*
 * Runs one tool from the terminal. read_tool_words turns the words into a project path and a JSON
 * arguments object, using the tool's input schema to decide when a value stays text.
 * run_tool_command then checks the project file, opens a session on it, calls the tool and prints
 * the outcome. The order matters: word errors come before file checks, and both come before the
 * tool can change anything.
 */
#include "cli/tool_command.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <utility>

#include <fmt/core.h>

#include "cards/browser_session.h"
#include "cli/usage.h"
#include "mcp/tools/argument_value.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/call_tool.h"
#include "mcp/tools/mcp_session.h"
#include "mcp/tools/tool_catalogue.h"

namespace tav {
namespace {

using nlohmann::json;

constexpr std::string_view create_project_name = "create_project";

// The key of a KEY=VALUE word and where its value starts; none for any other word.
std::optional<std::pair<std::string_view, std::size_t>> key_of(std::string_view word) {
    // Splits at the first '=', so "--text=a=b" gives the key "text" and the value start 7, leaving
    // "a=b" whole.
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos || equals == 0) return std::nullopt;
    std::string_view key = word.substr(0, equals);
    // A slash before the '=' marks a path such as "out/a=b.png", which is then left to be read as
    // the project.
    if (key.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
    while (key.starts_with("--"))
        key.remove_prefix(2);
    return std::pair(key, equals + 1);
}

// Whether the schema's property `key` takes text and nothing else.
bool takes_only_text(const json& schema, std::string_view key) {
    // Each step gives null when the one before found nothing, so a null schema or an unknown key
    // ends in false.
    const json* properties = arg_value(schema, "properties");
    const json* property = properties ? arg_value(*properties, key) : nullptr;
    const json* type = property ? arg_value(*property, "type") : nullptr;
    // A type given as a list, such as ["string", "null"], doesn't equal "string" and so doesn't
    // count.
    return type != nullptr && *type == "string";
}

// A path whose status can't be read counts as missing. A folder counts as there, as only existence
// is asked.
bool file_exists(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status);
}

}  // namespace

std::expected<ToolWords, std::string> read_tool_words(std::span<const std::string> words,
                                                      json preset, const json& schema) {
    // The preset must be an object or null: writing a key turns null into an object, but throws on
    // other kinds of JSON.
    ToolWords read{.project = std::nullopt, .args = std::move(preset)};
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        const bool has_next = i + 1 < words.size();
        // The two flags are matched as whole words before key_of sees them; "--project=x"
        // therefore sets an argument named "project".
        if (word == "--project") {
            if (!has_next) {
                read.project.reset();
                break;
            }
            read.project = words[++i];
        } else if (word == "--json") {
            if (!has_next) return std::unexpected(std::string("--json needs a value"));
            std::expected<json, std::string> value = read_argument_value(words[++i]);
            if (!value) return std::unexpected(std::move(value.error()));
            if (!value->is_object())
                return std::unexpected(std::string("--json must be an object"));
            // Members are merged one by one, so keys set earlier stay unless this object names
            // them again.
            for (auto& [key, member] : value->items())
                read.args[key] = std::move(member);
        } else if (const auto key = key_of(word)) {
            const std::string_view text = std::string_view(word).substr(key->second);
            std::expected<json, std::string> value = read_argument_value(text);
            if (!value) return std::unexpected(std::move(value.error()));
            // With a text-only property, title=true stays "true" instead of becoming a boolean.
            if (!value->is_string() && takes_only_text(schema, key->first)) *value = text;
            read.args[std::string(key->first)] = std::move(*value);
        } else if (!read.project) {
            read.project = word;
        } else {
            return std::unexpected(
                fmt::format("Don't know what to do with '{}'. Use key=value.", word));
        }
    }
    return read;
}

int run_tool_command(std::string_view name, std::span<const std::string> words, json preset) {
    // A name without a schema isn't refused here: null stands in, values keep the kind they read
    // as, and call_tool gets the name as it is.
    const json* schema = tool_input_schema(name);
    std::expected<ToolWords, std::string> read =
        read_tool_words(words, std::move(preset), schema ? *schema : json());
    if (!read) return usage_error(read.error());
    const bool creates = name == create_project_name;
    const std::optional<std::string>& project = read->project;
    if (project && !creates && !file_exists(*project)) {
        fmt::print(stderr,
                   "{0} doesn't exist. Make it first: tavrolin tool create_project path={0}\n",
                   *project);
        return 1;
    }

    SessionStart start =
        new_mcp_session(project ? std::optional<std::filesystem::path>(*project) : std::nullopt);
    // A file that is there but is no project is never worked on, nor replaced by a save; making
    // a project there is create_project's own job.
    if (start.read_error && !creates) {
        fmt::print(stderr, "{}\n", *start.read_error);
        return 1;
    }
    // The project word doubles as the path to create, but an explicit path argument wins.
    if (creates && project && !read->args.contains("path")) read->args["path"] = *project;

    const ToolResult result = call_tool(start.session, name, read->args);
    // Closed before the result is looked at, so the success and failure paths both pass through
    // it.
    close_card_engine();
    const std::string text = tool_result_text(result);
    if (!result) {
        fmt::print(stderr, "{}\n", text);
        return 1;
    }
    fmt::print("{}\n", text);
    return 0;
}

void print_tools() {
    for (const std::string& line : tool_list_lines(tool_catalogue()))
        fmt::print("{}\n", line);
}

}  // namespace tav
