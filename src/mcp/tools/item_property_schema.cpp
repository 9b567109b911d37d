#include "mcp/tools/item_property_schema.h"

#include "mcp/tools/json_values.h"
#include "mcp/tools/schema_property_p.h"
#include "model/enum_words.h"

namespace tav {

using nlohmann::json;

json item_property_schema() {
    json camera = schema_property(
        "object",
        "Custom camera {x, y, zoom}; omit to frame automatically, null to go back to it.");
    camera["properties"] = {{"x", schema_property("number")},
                            {"y", schema_property("number")},
                            {"zoom", schema_property("number")}};
    // The names are taken in any letter case, with spaces or hyphens, so they are no enum.
    json pair = schema_property("array");
    pair["items"] = schema_property("number");
    json anchor = {
        {"anyOf", json::array({schema_property("string"), std::move(pair)})},
        {"description",
         "The item's main point: top_left, top, top_right, left, center, right, bottom_left, "
         "bottom, bottom_right, or [x, y] fractions (0..1). Zoom, pop, spin and shrink pivot "
         "here; wipes start on its side; the from_anchor entrance and toward_anchor exit travel "
         "along it."}};
    return {
        {"x",
         schema_property("number", "Centre x on the board. The first frame spans x -960..960.")},
        {"y", schema_property(
                  "number",
                  "Centre y on the board. The first frame spans y -540..540 (down is positive).")},
        {"scale", schema_property("number", "Size multiplier, 1 = normal.")},
        {"rotation",
         schema_property("number", "Turn in degrees, clockwise (e.g. -15 for a playful tilt).")},
        {"anchor", std::move(anchor)},
        {"exit_angle", schema_property("number",
                                       "Direction for the slide_out_angle exit in degrees: 0 "
                                       "right, 90 down, 180 left, 270 up.")},
        {"color", colour_property("Ink colour, e.g. #222228.")},
        {"fill", colour_property("Fill colour for drawings, or 'none'.")},
        {"reveal", enum_property("string", json_string_array(enum_taken_words<Reveal>()))},
        {"emphasis", enum_property("string", json_string_array(enum_taken_words<Emphasis>()))},
        {"exit", enum_property("string", json_string_array(enum_taken_words<Exit>()))},
        {"draw_secs", schema_property("number", "How long the entrance takes.")},
        {"pause_secs", schema_property("number", "Hold time after it appears.")},
        {"move_secs", schema_property("number", "Camera travel time to this item.")},
        {"camera", or_null(std::move(camera))},
    };
}

}  // namespace tav
