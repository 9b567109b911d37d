/*
 * Describes the arguments of the project tools as JSON schema properties, one object per tool,
 * keyed by argument name. The functions share no state and build their objects anew on each call.
 */
#include "mcp/tools/json_values.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/tool_schemas_p.h"
#include "model/enum_words.h"

namespace tav {

using nlohmann::json;

json create_project_properties() {
    // A new project offers the three everyday pens; set_scene offers all five.
    const json pens = json_string_array(
        {agent_word(Pen::Marker), agent_word(Pen::Pencil), agent_word(Pen::None)});
    // The background stays a plain string because colour codes can't be listed one by one; hand
    // and shape come from short word lists, so they are enums.
    return {
        {"path", schema_property("string")},
        {"title", schema_property("string")},
        {"background",
         schema_property("string",
                         "Whiteboard, Paper, Chalkboard, Blackboard, Blueprint or #rrggbb")},
        {"hand", enum_property("string", pens)},
        {"shape", enum_property("string", shape_words(),
                                "wide 16:9 (default), tall 9:16 for TikTok, Reels and Shorts, "
                                "square 1:1 for feeds.")},
    };
}

json open_project_properties() {
    return {{"path", schema_property("string")}};
}

json list_fonts_properties() {
    return {{"query", schema_property("string")}, {"limit", schema_property("integer")}};
}

json save_project_properties() {
    return {{"path", schema_property("string")}};
}

}  // namespace tav
