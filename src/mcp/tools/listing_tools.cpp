/*
 * Answers which values the other tools accept by gathering the program's tables and listings into
 * JSON built anew on each call. The three tools ignore the session and the arguments and have no
 * failure path of their own. list_options_tool fetches the kept device report and passes it to
 * option_lists, which can therefore be run on any report.
 */
#include "mcp/tools/listing_tools.h"

#include <string>
#include <vector>

#include "ai/kept_device.h"
#include "ai/model_catalogue.h"
#include "mcp/tools/agent_listings.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/music_moods.h"
#include "mcp/tools/word_lists.h"
#include "model/enum_words.h"

namespace tav {

using nlohmann::json;

json option_lists(const DeviceReport& report) {
    json backgrounds = json::array();
    for (const BoardPreset& preset : BOARD_PRESETS)
        backgrounds.push_back(std::string(preset.name));
    // Held in a local so that the rows outlive the model_listing call that reads them.
    const std::vector<AiModel> models = ai_models();
    return {
        {"backgrounds", std::move(backgrounds)},
        {"drawings", json_string_array(drawing_names())},
        {"emphasis", json_word_options(emphasis_options())},
        {"exits", json_word_options(exit_options())},
        {"hand_looks", json_word_options(hand_look_options())},
        {"hands", gallery_hand_listing()},
        {"models", model_listing(models, report)},
        {"music_moods", music_mood_names()},
        {"recommended_fonts", recommended_font_list()},
        {"reveals", json_word_options(reveal_options())},
    };
}

ToolResult list_options_tool(McpSession&, const json&) {
    return option_lists(kept_device_report());
}

ToolResult list_templates_tool(McpSession&, const json&) {
    // The json type is named because a bare brace list would initialise the ToolResult itself, not
    // the value inside it.
    return json{
        {"templates", template_listing()},
        {"tip",
         "Set the shape first (create_project or set_scene shape:'tall' for TikTok, Reels and "
         "Shorts). After building, run review_production, then render_frame to look and "
         "export_video."},
    };
}

ToolResult list_snippets_tool(McpSession&, const json&) {
    return json{{"snippets", snippet_listing()}};
}

}  // namespace tav
