/*
 * Builds the input properties of the tools that add, change, remove, move, copy and lay out items
 * and slides. Each function returns a new object from property name to schema and depends on no
 * other function here. The objects hold properties alone: which of them a call must give is not
 * recorded in them.
 */
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/tool_schemas_p.h"

namespace tav {

using nlohmann::json;

// The doubled braces matter: the inner pair becomes a member of an object, while a single pair of
// braces would give the array ["name", schema].
json add_drawing_properties() {
    return {{"name", schema_property("string")}};
}

json add_text_properties() {
    return {
        // The two characters backslash and n: what an agent writes inside a JSON string.
        {"text", schema_property("string", "Use \\n for new lines.")},
        {"size", schema_property("number", "Letter size in board units (40-90 is typical).")},
        {"font", schema_property(
                     "string",
                     "Clean, Typewriter, Handwriting (pen) (a cursive the hand writes stroke by "
                     "stroke), any Google font (e.g. Caveat, Poppins) or a font on this "
                     "computer.")},
    };
}

// The default width is spelled out in the text, so it has to be kept equal to added_picture_width,
// which add_image_tool falls back on.
json add_image_properties() {
    return {
        {"path", schema_property("string")},
        {"width", schema_property("number", "Width in board units, default 520.")},
    };
}

// The keys are those of add_text and add_drawing, so an agent changes an item with the words it
// used to add it.
json update_element_properties() {
    return {
        {"index", schema_property("integer")},
        {"text", schema_property("string")},
        {"size", schema_property("number")},
        {"font", schema_property("string")},
        {"name", schema_property("string", "Swap the drawing.")},
    };
}

json remove_element_properties() {
    return {{"index", schema_property("integer")}};
}

json move_element_properties() {
    return {{"from", schema_property("integer")}, {"to", schema_property("integer")}};
}

json duplicate_element_properties() {
    return {{"index", schema_property("integer")}};
}

json add_slide_properties() {
    json bullets = schema_property("array");
    // Types each bullet as a string; without it the schema would accept an array of anything.
    bullets["items"] = schema_property("string");
    return {
        {"title", schema_property("string")},
        {"bullets", std::move(bullets)},
        {"drawing", schema_property("string")},
        {"font", schema_property("string")},
        {"narration",
         schema_property("string",
                         "Optional words to speak over this slide (needs a voice model).")},
    };
}

json auto_layout_properties() {
    return {
        // Any other word lays out the grid, so the words are no enum.
        {"style", schema_property("string",
                                  "grid (default), row, column or zigzag; any other word lays out "
                                  "the grid.")},
        {"spacing", schema_property("number")},
    };
}

}  // namespace tav
