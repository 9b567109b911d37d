/*
 * Runs a tool by its name: the row found in the tool table supplies the schema, the required
 * arguments, the handler and the way the tool uses the session. Argument checks, handler and save
 * all run inside call_with_rollback, so a failure in any of them is undone the same way. The
 * session carries the call's watch for just that long.
 */
#include "mcp/tools/call_tool.h"

#include <algorithm>
#include <string>
#include <utility>

#include <fmt/core.h>

#include "mcp/tools/argument_types.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/call_guard.h"
#include "mcp/tools/session_save.h"
#include "mcp/tools/tool_catalogue.h"
#include "mcp/tools/tool_table_p.h"

namespace tav {
namespace {

// Uses the same type tests as required_text and required_index, so an argument that passes here
// never falls back to their empty text or 0. An empty string passes.
bool reads_as_its_kind(const nlohmann::json& args, const RequiredArgument& argument) {
    switch (argument.kind) {
        case ArgumentKind::text: {
            const nlohmann::json* value = arg_value(args, argument.name);
            return value != nullptr && value->is_string();
        }
        case ArgumentKind::index:
            return arg_index(args, argument.name).has_value();
    }
    return false;
}

// The tool's handler after its arguments are checked against its schema and its required ones
// are there, and the save after it.
ToolResult run_row(McpSession& session, const ToolRow& row, const nlohmann::json& given) {
    std::expected<std::optional<nlohmann::json>, std::string> checked =
        checked_arguments(row_input_schema(row), given);
    if (!checked) return std::unexpected(std::move(checked.error()));
    // May refer to the value held in `checked`, which therefore has to outlive the handler.
    // Without a replacement value, the arguments are used as given.
    const nlohmann::json& args = checked->has_value() ? **checked : given;
    for (const RequiredArgument& argument : row.required) {
        // The first entry without a name ends the list.
        if (argument.name.empty()) break;
        if (reads_as_its_kind(args, argument)) continue;
        if (argument.hint.empty())
            return std::unexpected(fmt::format("{} is required", argument.name));
        return std::unexpected(fmt::format("{} is required. {}", argument.name, argument.hint));
    }
    ToolResult result = row.handler(session, args);
    const bool changed = row.use == SessionUse::changes || row.use == SessionUse::edits;
    // A tool marked `replaces` gets no save here either, though it can change the session.
    if (!result || !changed || row.saves_itself) return result;
    return save_then_answer(session, std::move(*result));
}

}  // namespace

ToolResult call_tool(McpSession& session, std::string_view name, const nlohmann::json& args,
                     CallWatch watch) {
    const std::span<const ToolRow> rows = tool_rows();
    const auto found = std::ranges::find(rows, name, &ToolRow::name);
    if (found == rows.end()) return std::unexpected(fmt::format("Unknown tool {}", name));
    const ToolRow& row = *found;
    // Set before the guard, whose first step is to ask this watch for a stop.
    session.watch = std::move(watch);
    // The check runs inside the guard: a stop asked already, or another program's save, comes
    // first, as for any call.
    ToolResult result = call_with_rollback(
        session, name, row.use, [&](McpSession& held) { return run_row(held, row, args); });
    session.watch = {};
    return result;
}

}  // namespace tav
