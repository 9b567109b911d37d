/*
 * Finds a tool by name and runs its handler on the session. Everything goes through one table that
 * maps each name to a slot, and a call ends in one of three ways: an unknown name, a known name
 * whose slot has no handler, or the handler's own result. Nothing here catches exceptions or
 * undoes changes to the session; call_with_rollback is the function that does that around a
 * handler.
 */
#include "mcp/call_tool.h"

#include <string>
#include <unordered_map>

#include <fmt/core.h>

#include "base/text_hash.h"

namespace tav {
namespace {

using ToolHandler = ToolResult (*)(McpSession&, const nlohmann::json&);

struct ToolSlot {
    ToolHandler handler = nullptr;  // none: the tool comes in a later version
};

// Every tool of the catalogue by its exact name.
const std::unordered_map<std::string, ToolSlot, TextHash, std::equal_to<>>& tool_slots() {
    // Built once, on the first call, and shared from then on. The hash and the comparison both
    // accept a string_view, so a lookup needs no temporary string.
    static const std::unordered_map<std::string, ToolSlot, TextHash, std::equal_to<>> slots = {
        {"add_text", {}},
        {"add_card", {}},
        {"add_html", {}},
        {"add_image", {}},
        {"set_scene", {}},
        {"add_slide", {}},
        {"list_jobs", {}},
        {"list_fonts", {}},
        {"make_music", {}},
        {"list_cards", {}},
        {"get_status", {}},
        {"job_status", {}},
        {"cancel_job", {}},
        {"get_project", {}},
        {"add_drawing", {}},
        {"auto_direct", {}},
        {"auto_layout", {}},
        {"add_snippet", {}},
        {"update_card", {}},
        {"open_project", {}},
        {"save_project", {}},
        {"list_options", {}},
        {"move_element", {}},
        {"check_device", {}},
        {"preview_card", {}},
        {"render_frame", {}},
        {"export_video", {}},
        {"install_model", {}},
        {"add_narration", {}},
        {"list_snippets", {}},
        {"create_project", {}},
        {"install_thorvg", {}},
        {"update_element", {}},
        {"remove_element", {}},
        {"list_templates", {}},
        {"cinematic_guide", {}},
        {"remove_narration", {}},
        {"review_production", {}},
        {"duplicate_element", {}},
        {"install_card_engine", {}},
        {"create_from_template", {}},
    };
    return slots;
}

}  // namespace

ToolResult call_tool(McpSession& session, std::string_view name, const nlohmann::json& args) {
    const auto& slots = tool_slots();
    const auto found = slots.find(name);
    // The match is exact, letter case included: "Get_Project" is unknown although "get_project" is
    // listed.
    if (found == slots.end()) return std::unexpected(fmt::format("Unknown tool {}", name));
    // This must come before the call below, which would otherwise go through a null pointer.
    if (found->second.handler == nullptr)
        return std::unexpected(fmt::format("The {} tool isn't built yet.", name));
    return found->second.handler(session, args);
}

}  // namespace tav
