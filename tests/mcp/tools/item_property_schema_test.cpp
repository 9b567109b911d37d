#include "mcp/tools/item_property_schema.h"

#include <gtest/gtest.h>

namespace tav {
namespace {

using nlohmann::json;

TEST(ItemPropertySchema, FifteenPropertiesWithTheirTypesAndEnums) {
    const json schema = item_property_schema();
    ASSERT_EQ(schema.size(), 15u);
    const struct {
        const char* name;
        const char* type;  // null: no "type" key
        bool described;
    } cases[] = {
        {"x", "number", true},          {"y", "number", true},
        {"scale", "number", true},      {"rotation", "number", true},
        {"anchor", nullptr, true},      {"exit_angle", "number", true},
        {"color", "string", true},      {"fill", "string", true},
        {"reveal", "string", false},    {"emphasis", "string", false},
        {"exit", "string", false},      {"draw_secs", "number", true},
        {"pause_secs", "number", true}, {"move_secs", "number", true},
        {"camera", "object", true},
    };
    for (const auto& c : cases) {
        const json& property = schema.at(c.name);
        if (c.type) {
            EXPECT_EQ(property.at("type"), c.type) << c.name;
        } else {
            EXPECT_FALSE(property.contains("type")) << c.name;
        }
        EXPECT_EQ(property.contains("description"), c.described) << c.name;
    }
    const json& camera = schema.at("camera").at("properties");
    EXPECT_EQ(camera.size(), 3u);
    for (const char* name : {"x", "y", "zoom"})
        EXPECT_EQ(camera.at(name).at("type"), "number") << name;
}

TEST(ItemPropertySchema, AnimationWordsInTheirOfferedOrderWithoutAliases) {
    const json schema = item_property_schema();
    EXPECT_EQ(schema.at("reveal").at("enum"),
              (json{"stages", "from_anchor", "draw", "typewriter", "word_by_word", "cascade",
                    "fade", "from_bottom", "from_top", "from_left", "from_right", "zoom_in", "pop",
                    "spin", "wipe", "instant", "glide", "carry"}));
    EXPECT_EQ(schema.at("emphasis").at("enum"),
              (json{"none", "pulse", "wiggle", "float", "underline", "circle", "highlight"}));
    EXPECT_EQ(
        schema.at("exit").at("enum"),
        (json{"stay", "fade_out", "shrink_out", "slide_out_left", "slide_out_right", "slide_out_up",
              "slide_out_down", "slide_out_up_left", "slide_out_up_right", "slide_out_down_left",
              "slide_out_down_right", "slide_out_angle", "toward_anchor", "erase"}));
}

}  // namespace
}  // namespace tav
