#include "mcp/tools/call_tool.h"

#include <string>
#include <unordered_map>
#include <utility>

#include <fmt/core.h>

#include "base/text_hash.h"
#include "mcp/tools/call_guard.h"
#include "mcp/tools/card_tools.h"
#include "mcp/tools/direction_tools.h"
#include "mcp/tools/edit_tools.h"
#include "mcp/tools/item_tools.h"
#include "mcp/tools/job_tools.h"
#include "mcp/tools/listing_tools.h"
#include "mcp/tools/project_tools.h"
#include "mcp/tools/render_tools.h"
#include "mcp/tools/scene_tool.h"
#include "mcp/tools/setup_tools.h"
#include "mcp/tools/slide_builder.h"
#include "mcp/tools/status_tool.h"
#include "mcp/tools/voice_tools.h"

namespace tav {
namespace {

using ToolHandler = ToolResult (*)(McpSession&, const nlohmann::json&);

struct ToolSlot {
    ToolHandler handler = nullptr;
    SessionUse use = SessionUse::reads;
};

// Every tool of the catalogue by its exact name, with how it uses the session: every tool that
// saves changes it, or edits it when it names items by index; open_project and create_project
// replace the project and the path.
const std::unordered_map<std::string, ToolSlot, TextHash, std::equal_to<>>& tool_slots() {
    static const std::unordered_map<std::string, ToolSlot, TextHash, std::equal_to<>> slots = {
        {"add_text", {add_text_tool, SessionUse::changes}},
        {"add_card", {add_card_tool, SessionUse::changes}},
        {"add_html", {add_html_tool, SessionUse::changes}},
        {"add_image", {add_image_tool, SessionUse::changes}},
        {"set_scene", {set_scene_tool, SessionUse::changes}},
        {"add_slide", {build_slide, SessionUse::changes}},
        {"list_jobs", {list_jobs_tool, SessionUse::reads}},
        {"list_fonts", {list_fonts_tool, SessionUse::reads}},
        {"make_music", {make_music_tool, SessionUse::changes}},
        {"list_cards", {list_cards_tool, SessionUse::reads}},
        {"get_status", {get_status_tool, SessionUse::reads}},
        {"job_status", {job_status_tool, SessionUse::reads}},
        {"cancel_job", {cancel_job_tool, SessionUse::reads}},
        {"get_project", {get_project_tool, SessionUse::reads}},
        {"add_drawing", {add_drawing_tool, SessionUse::changes}},
        {"auto_direct", {auto_direct_tool, SessionUse::changes}},
        {"auto_layout", {auto_layout_tool, SessionUse::changes}},
        {"add_snippet", {add_snippet_tool, SessionUse::changes}},
        {"update_card", {update_card_tool, SessionUse::edits}},
        {"open_project", {open_project_tool, SessionUse::replaces}},
        {"save_project", {save_project_tool, SessionUse::changes}},
        {"list_options", {list_options_tool, SessionUse::reads}},
        {"move_element", {move_element_tool, SessionUse::edits}},
        {"check_device", {check_device_tool, SessionUse::reads}},
        {"preview_card", {preview_card_tool, SessionUse::reads}},
        {"render_frame", {render_frame_tool, SessionUse::changes}},
        {"export_video", {export_video_tool, SessionUse::changes}},
        {"install_model", {install_model_tool, SessionUse::reads}},
        {"add_narration", {add_narration_tool, SessionUse::edits}},
        {"list_snippets", {list_snippets_tool, SessionUse::reads}},
        {"create_project", {create_project_tool, SessionUse::replaces}},
        {"install_thorvg", {install_thorvg_tool, SessionUse::reads}},
        {"update_element", {update_element_tool, SessionUse::edits}},
        {"remove_element", {remove_element_tool, SessionUse::edits}},
        {"list_templates", {list_templates_tool, SessionUse::reads}},
        {"cinematic_guide", {cinematic_guide_tool, SessionUse::reads}},
        {"remove_narration", {remove_narration_tool, SessionUse::edits}},
        {"review_production", {review_production_tool, SessionUse::reads}},
        {"duplicate_element", {duplicate_element_tool, SessionUse::edits}},
        {"install_card_engine", {install_card_engine_tool, SessionUse::reads}},
        {"create_from_template", {create_from_template_tool, SessionUse::changes}},
    };
    return slots;
}

}  // namespace

ToolResult call_tool(McpSession& session, std::string_view name, const nlohmann::json& args,
                     CallWatch watch) {
    const auto& slots = tool_slots();
    const auto found = slots.find(name);
    if (found == slots.end()) return std::unexpected(fmt::format("Unknown tool {}", name));
    const ToolSlot& slot = found->second;
    session.watch = std::move(watch);
    ToolResult result = call_with_rollback(
        session, name, slot.use, [&](McpSession& held) { return slot.handler(held, args); });
    session.watch = {};
    return result;
}

}  // namespace tav
