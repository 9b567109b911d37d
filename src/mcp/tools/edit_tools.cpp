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
    const std::optional<std::size_t> index = arg_index(args, "index");
    if (!index) return std::unexpected(std::string("index is required"));
    auto notes = apply_item_args(session.project.elements, *index, args);
    if (!notes) return std::unexpected(std::move(notes.error()));
    return save_then_answer(session,
                            json{{"updated", *index}, {"notes", json_string_array(*notes)}});
}

ToolResult remove_element_tool(McpSession& session, const json& args) {
    const std::optional<std::size_t> index = arg_index(args, "index");
    if (!index) return std::unexpected(std::string("index is required"));
    std::vector<Element>& items = session.project.elements;
    if (*index >= items.size()) return std::unexpected(edited_item_missing(*index));
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(*index));
    return save_then_answer(session, json{{"removed", *index}, {"count", items.size()}});
}

ToolResult move_element_tool(McpSession& session, const json& args) {
    const std::optional<std::size_t> from = arg_index(args, "from");
    if (!from) return std::unexpected(std::string("from is required"));
    const std::optional<std::size_t> to = arg_index(args, "to");
    if (!to) return std::unexpected(std::string("to is required"));
    std::vector<Element>& items = session.project.elements;
    if (*from >= items.size()) return std::unexpected(edited_item_missing(*from));
    // Turning the span between the two places moves the one item and shifts the rest by one.
    const std::size_t place = std::min(*to, items.size() - 1);
    const auto first = items.begin();
    if (place > *from) {
        std::rotate(first + static_cast<std::ptrdiff_t>(*from),
                    first + static_cast<std::ptrdiff_t>(*from) + 1,
                    first + static_cast<std::ptrdiff_t>(place) + 1);
    } else {
        std::rotate(first + static_cast<std::ptrdiff_t>(place),
                    first + static_cast<std::ptrdiff_t>(*from),
                    first + static_cast<std::ptrdiff_t>(*from) + 1);
    }
    return save_then_answer(session, json{{"moved_to", place}});
}

ToolResult auto_layout_tool(McpSession& session, const json& args) {
    const std::string style = arg_string(args, "style").value_or("grid");
    const float spacing = arg_number(args, "spacing").value_or(auto_layout_spacing);
    arrange_items(session.project.elements, style, spacing);
    if (auto saved = save_session_project(session); !saved) {
        return std::unexpected(std::move(saved.error()));
    }
    return project_summary(session);
}

}  // namespace tav
