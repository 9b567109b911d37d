/*
 * Builds the JSON objects that describe the arguments of the narration, music and model-install
 * tools, argument name to schema. They list properties only, not which are required, and the music
 * description is joined from the mood list on every call.
 */
#include <string>

#include "mcp/tools/music_moods.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/tool_schemas_p.h"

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
    // The inner pair makes this an object with the key "index"; with a single pair of braces it
    // would be a two-element array.
    return {{"index", schema_property("integer")}};
}

namespace {

std::string music_mood_description() {
    std::string moods;
    for (const nlohmann::json& name : music_mood_names()) {
        // The separator goes before every name but the first, so two names a and b give "a, b".
        if (!moods.empty()) moods += ", ";
        moods += name.get<std::string>();
    }
    return "The composer's moods: " + moods +
           " (exact names; any other plays Upbeat). AI models take the mood as words.";
}

}  // namespace

json make_music_properties() {
    return {
        // The composer plays Upbeat for a name it doesn't know and AI models take any words, so
        // the moods are no enum.
        {"mood", schema_property("string", music_mood_description())},
        {"prompt", schema_property("string")},
        {"model", schema_property("string")},
        {"seconds", schema_property("number")},
    };
}

json install_model_properties() {
    return {{"id", schema_property("string")}};
}

}  // namespace tav
