/*
 * Checks the JSON schema that describes an item's properties to callers of the tools: which
 * properties exist, the value types each takes and the words offered for animations. The first
 * test walks a table of the names and then looks closer at properties that take more than one
 * form. The second compares the word lists in full, where order matters because JSON arrays are
 * compared element by element.
 */
#include "mcp/tools/item_property_schema.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using nlohmann::json;

TEST(ItemPropertySchema, FifteenPropertiesWithTheirTypesAndEnums) {
    const json schema = item_property_schema();
    // The count and the table work together: the fifteen names below are all different and each
    // must be found, so no other property can be present. The name, text, size and font keys that
    // apply_item_args reads are therefore not part of this schema.
    ASSERT_EQ(schema.size(), 15u);
    const struct {
        const char* name;
        // Holds either one type name or a list of them. A braced list of two plain strings becomes
        // a JSON array, as the camera row needs.
        json type;  // null: no "type" key
        bool described;
    } cases[] = {
        {"x", "number", true},
        {"y", "number", true},
        {"scale", "number", true},
        {"rotation", "number", true},
        {"anchor", nullptr, true},
        {"exit_angle", "number", true},
        {"color", nullptr, true},
        {"fill", nullptr, true},
        {"reveal", "string", false},
        {"emphasis", "string", false},
        {"exit", "string", false},
        {"draw_secs", "number", true},
        {"pause_secs", "number", true},
        {"move_secs", "number", true},
        {"camera", {"object", "null"}, true},
    };
    for (const auto& c : cases) {
        // at() throws for a missing name, which fails the test at once instead of comparing
        // against an empty value.
        const json& property = schema.at(c.name);
        if (!c.type.is_null()) {
            EXPECT_EQ(property.at("type"), c.type) << c.name;
        } else {
            EXPECT_FALSE(property.contains("type")) << c.name;
        }
        EXPECT_EQ(property.contains("description"), c.described) << c.name;
    }
    // A name or [x, y]; a colour's text or its [r, g, b]; the camera's object, or null for none.
    const json pair = {{"type", "array"},
                       {"items", {{"type", "number"}, {"minimum", 0}, {"maximum", 1}}}};
    // Whole numbers from 0 to 255, the range that the refusal message for a colour also states.
    const json channels = {{"type", "array"},
                           {"items", {{"type", "integer"}, {"minimum", 0}, {"maximum", 255}}}};
    // The range of 0 to 1 is set here and not by apply_item_args, which stores a pair such as [2,
    // -1] as given.
    EXPECT_EQ(schema.at("anchor").at("anyOf"), json::array({{{"type", "string"}}, pair}));
    EXPECT_EQ(schema.at("color").at("anyOf"), json::array({{{"type", "string"}}, channels}));
    // Fill offers no null form; an empty fill is asked for with the text none, which the string
    // form covers.
    EXPECT_EQ(schema.at("fill").at("anyOf"), schema.at("color").at("anyOf"));
    const json& camera = schema.at("camera").at("properties");
    EXPECT_EQ(camera.size(), 3u);
    for (const char* name : {"x", "y", "zoom"})
        EXPECT_EQ(camera.at(name).at("type"), "number") << name;
    EXPECT_EQ(schema.at("camera").at("type"), json::array({"object", "null"}));
}

// The words in the order they are offered, then the aliases the tools take too.
TEST(ItemPropertySchema, AnimationWordsInTheirOfferedOrderThenTheirAliases) {
    const json schema = item_property_schema();
    // The last two words are the aliases. Emphasis below has none, and exit ends with its single
    // alias, slide_out.
    EXPECT_EQ(schema.at("reveal").at("enum"),
              (json{"stages",     "from_anchor", "draw",        "typewriter", "word_by_word",
                    "cascade",    "fade",        "from_bottom", "from_top",   "from_left",
                    "from_right", "zoom_in",     "pop",         "spin",       "wipe",
                    "instant",    "glide",       "carry",       "slide_up",   "slide_down"}));
    EXPECT_EQ(schema.at("emphasis").at("enum"),
              (json{"none", "pulse", "wiggle", "float", "underline", "circle", "highlight"}));
    EXPECT_EQ(
        schema.at("exit").at("enum"),
        (json{"stay", "fade_out", "shrink_out", "slide_out_left", "slide_out_right", "slide_out_up",
              "slide_out_down", "slide_out_up_left", "slide_out_up_right", "slide_out_down_left",
              "slide_out_down_right", "slide_out_angle", "toward_anchor", "erase", "slide_out"}));
}

}  // namespace
}  // namespace tav
