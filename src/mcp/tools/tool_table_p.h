#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "mcp/tools/call_guard.h"
#include "mcp/tools/mcp_session.h"

namespace tav {

// How a required argument must read for its tool to run: a string (arg_string), or an item index
// (arg_index: a non-negative JSON integer).
enum class ArgumentKind { text, index };

// `hint` is a sentence that follows "{name} is required" when it is not empty: where to find the
// values the argument takes.
struct RequiredArgument {
    std::string_view name;
    ArgumentKind kind = ArgumentKind::text;
    std::string_view hint;
};

constexpr RequiredArgument text_argument(std::string_view name, std::string_view hint = {}) {
    return {name, ArgumentKind::text, hint};
}

constexpr RequiredArgument index_argument(std::string_view name) {
    return {name, ArgumentKind::index, {}};
}

// The most required arguments a tool has.
inline constexpr std::size_t most_required_arguments = 2;

using ToolHandler = ToolResult (*)(McpSession&, const nlohmann::json&);

// One tool: what tools/list shows of it and how call_tool runs it.
//
// `required` holds the required arguments in order, unused places with an empty name. Before the
// handler runs, call_tool checks every argument against the row's input schema
// (row_input_schema), then refuses a call in which a required one does not read as its kind with
// "{name} is required" (and its hint), so a handler reads them with required_text and
// required_index. `properties` builds the tool's own property schemas, null for a tool without
// arguments; `item_properties` merges the common item properties in. `use` says what the tool does
// to the session (see SessionUse). A tool that changes or edits the project is saved by call_tool
// once its handler succeeded, unless it `saves_itself` at a point of its own: before a render that
// reads the file, or before a reply that names the path the save gave.
struct ToolRow {
    std::string_view name;
    std::string_view description;
    std::array<RequiredArgument, most_required_arguments> required = {};
    bool item_properties = false;
    nlohmann::json (*properties)() = nullptr;
    ToolHandler handler = nullptr;
    SessionUse use = SessionUse::reads;
    bool saves_itself = false;
};

// Every tool in the order of tools/list. Read-only, constant-initialised.
std::span<const ToolRow> tool_rows();

}  // namespace tav
