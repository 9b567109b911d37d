/*
 * Describes the arguments of the narration, music and model-install tools as JSON objects that map
 * each argument name to its schema. These functions give only the properties; nothing in them
 * marks an argument as required.
 */
#include "mcp/catalogue/music_moods.h"
#include "mcp/catalogue/schema_property_p.h"
#include "mcp/catalogue/tool_schemas_p.h"

namespace tav {

using nlohmann::json;

json add_narration_properties() {
    return {
        {"index", schema_property("integer")},
        {"text", schema_property("string")},
        {"model", schema_property("string")},
        {"voice", schema_property("string")},
        {"offset", schema_property("number",
                                   "Seconds after the item starts appearing (negative = during the "
                                   "camera move).")},
    };
}

json remove_narration_properties() {
    return {{"index", schema_property("integer")}};
}

// Only "mood" is limited to a fixed list. The list comes from music_mood_names, so a mood added
// there appears here without a change.
json make_music_properties() {
    return {
        {"mood", enum_property("string", music_mood_names())},
        {"prompt", schema_property("string")},
        {"model", schema_property("string")},
        {"seconds", schema_property("number")},
    };
}

json install_model_properties() {
    return {{"id", schema_property("string")}};
}

}  // namespace tav
