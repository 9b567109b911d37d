/*
 * Builds one JSON object that maps each shared item property to its JSON Schema. Limits come from
 * shared range constants and the words of the enums from enum_taken_words, so a change there
 * reaches the schema without an edit here. The two nested schemas, camera and anchor, are put
 * together first as locals and then moved into the returned object.
 */
#include "mcp/tools/item_property_schema.h"

#include <ranges>
#include <string>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "mcp/tools/json_values.h"
#include "mcp/tools/schema_property_p.h"
#include "model/enum_words.h"
#include "model/setting_limits.h"

namespace tav {

using nlohmann::json;

json item_property_schema() {
    json camera = schema_property(
        "object",
        "Custom camera {x, y, zoom}; omit to frame automatically, null to go back to it.");
    // The camera centre takes the same range as the item's own x and y, so a camera can be aimed
    // wherever an item can stand.
    camera["properties"] = {{"x", number_property(board_coordinate_range)},
                            {"y", number_property(board_coordinate_range)},
                            {"zoom", number_property(camera_zoom_range)}};
    // The names are taken in any letter case, with spaces or hyphens, so they are no enum.
    json pair = schema_property("array");
    // In JSON Schema, items applies to every element of the array, so x and y share this one
    // bound.
    pair["items"] = number_property(anchor_fraction_range);
    // The description sits beside anyOf, not inside a branch, so it covers both the name and the
    // pair. The names are joined from ANCHOR_NAMES, so one added there is offered here too.
    json anchor = {
        {"anyOf", json::array({schema_property("string"), std::move(pair)})},
        {"description",
         fmt::format(
             "The item's main point: {}, or [x, y] fractions (0..1). Zoom, pop, spin and shrink "
             "pivot here; wipes start on its side; the from_anchor entrance and toward_anchor exit "
             "travel along it.",
             fmt::join(ANCHOR_NAMES | std::views::transform(&AnchorName::name), ", "))}};
    // nlohmann makes an object of this list because each entry is a pair led by a string; a single
    // entry of another shape would turn the whole result into an array.
    return {
        {"x", number_property(board_coordinate_range,
                              "Centre x on the board. The first frame spans x -960..960.")},
        {"y", number_property(board_coordinate_range,
                              "Centre y on the board. The first frame spans y -540..540 (down is "
                              "positive).")},
        {"scale", number_property(item_scale_range, "Size multiplier, 1 = normal.")},
        {"rotation",
         number_property(angle_range, "Turn in degrees, clockwise (e.g. -15 for a playful tilt).")},
        {"anchor", std::move(anchor)},
        {"exit_angle", number_property(angle_range,
                                       "Direction for the slide_out_angle exit in degrees: 0 "
                                       "right, 90 down, 180 left, 270 up.")},
        {"color", colour_property("Ink colour, e.g. #222228.")},
        {"fill", colour_property("Fill colour for drawings, or 'none'.")},
        {"reveal", enum_property("string", json_string_array(enum_taken_words<Reveal>()))},
        {"emphasis", enum_property("string", json_string_array(enum_taken_words<Emphasis>()))},
        {"exit", enum_property("string", json_string_array(enum_taken_words<Exit>()))},
        {"draw_secs", number_property(item_secs_range, "How long the entrance takes.")},
        {"pause_secs", number_property(item_secs_range, "Hold time after it appears.")},
        {"move_secs", number_property(item_secs_range, "Camera travel time to this item.")},
        {"camera", or_null(std::move(camera))},
    };
}

}  // namespace tav
