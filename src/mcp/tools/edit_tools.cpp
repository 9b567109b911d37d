/*
 * The handlers work directly on the session's item vector: they read their arguments, change the
 * vector in place and answer with a small JSON object or an error text. An index means a place in
 * the vector as it stands at the call, so a removal or a move changes what later indexes point to.
 * The single-item edits leave saving to their caller, while the layout saves before it answers.
 */
#include "mcp/tools/edit_tools.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include <fmt/core.h>

#include "mcp/tools/arguments.h"
#include "mcp/tools/item_args.h"
#include "mcp/tools/item_sizes.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/project_summary.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/session_save.h"

namespace tav {

using nlohmann::json;

namespace {

constexpr float auto_layout_spacing = 120.0f;

std::string edited_item_missing(std::size_t index) {
    return fmt::format("No item at index {}.", index);
}

}  // namespace

ToolResult update_element_tool(McpSession& session, const json& args) {
    const std::size_t index = required_index(args, "index");
    auto notes = apply_item_args(session.project.elements, index, args);
    // A failure can leave the item partly changed, as the keys ahead of the failing one are
    // already written; nothing is undone here, so the handler relies on call_tool restoring the
    // session.
    if (!notes) return std::unexpected(std::move(notes.error()));
    return json{{"updated", index}, {"notes", json_string_array(*notes)}};
}

ToolResult remove_element_tool(McpSession& session, const json& args) {
    const std::size_t index = required_index(args, "index");
    std::vector<Element>& items = session.project.elements;
    // An index equal to the size is refused too, because erase needs an existing element; on an
    // empty board every index fails.
    if (index >= items.size()) return std::unexpected(edited_item_missing(index));
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
    // The count is read after the erase, so taking one of five items answers 4.
    return json{{"removed", index}, {"count", items.size()}};
}

ToolResult move_element_tool(McpSession& session, const json& args) {
    const std::size_t from = required_index(args, "from");
    const std::size_t to = required_index(args, "to");
    std::vector<Element>& items = session.project.elements;
    // Passing this check also proves the vector is not empty, so the size() - 1 below cannot wrap
    // around.
    if (from >= items.size()) return std::unexpected(edited_item_missing(from));
    // Turning the span between the two places moves the one item and shifts the rest by one.
    const std::size_t place = std::min(to, items.size() - 1);
    const auto first = items.begin();
    if (place > from) {
        // Moving forward, the item is first in the span and its successor becomes the new first:
        // from 1 to 3 turns A B C D E into A C D B E.
        std::rotate(first + static_cast<std::ptrdiff_t>(from),
                    first + static_cast<std::ptrdiff_t>(from) + 1,
                    first + static_cast<std::ptrdiff_t>(place) + 1);
    } else {
        // Moving back, the item is last in the span and becomes its first: from 3 to 1 turns A B C
        // D E into A D B C E. With equal places the span is one item long and nothing changes.
        std::rotate(first + static_cast<std::ptrdiff_t>(place),
                    first + static_cast<std::ptrdiff_t>(from),
                    first + static_cast<std::ptrdiff_t>(from) + 1);
    }
    return json{{"moved_to", place}};
}

ToolResult auto_layout_tool(McpSession& session, const json& args) {
    const std::string style = arg_string(args, "style").value_or("grid");
    const float spacing = arg_number(args, "spacing").value_or(auto_layout_spacing);
    arrange_items(session.project.elements, session.project.shape, style, spacing);
    // The items have already moved in memory when a save fails, and the error then takes the place
    // of the summary.
    if (auto saved = save_session_project(session); !saved) {
        return std::unexpected(std::move(saved.error()));
    }
    return project_summary(session);
}

json update_element_properties() {
    return {
        {"index", index_property()},
        {"text", schema_property("string")},
        {"size", number_property(text_size_range)},
        {"font", schema_property("string")},
        {"name", schema_property("string", "Swap the drawing.")},
    };
}

json remove_element_properties() {
    return {{"index", index_property()}};
}

json move_element_properties() {
    return {{"from", index_property()}, {"to", index_property()}};
}

json auto_layout_properties() {
    return {
        // Any other word lays out the grid, so the words are no enum.
        {"style", schema_property("string",
                                  "grid (default), row, column or zigzag; any other word lays out "
                                  "the grid.")},
        {"spacing", number_property(layout_spacing_range)},
    };
}

}  // namespace tav
