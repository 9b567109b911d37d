/*
 * Pins down the catalogue that describes the tools to an agent: which tools there are and in what
 * order, the properties and required names in each input schema, and the words offered as enums or
 * only described. The tests build a catalogue with tool_catalogue, find entries by name through
 * entry_of and properties_of, and compare them with tables. Adding, removing or moving a tool or
 * property therefore means changing the matching table here. The last test calls object_schema
 * directly, to show how a tool's own properties are merged with the common ones.
 */
#include "mcp/tools/tool_catalogue.h"

#include <array>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "mcp/tools/argument_types.h"
#include "mcp/tools/json_values.h"
#include "tests/mcp/tools/json_keys.h"

namespace tav {
namespace {

using nlohmann::json;

// The catalogue entry of a tool, or a failure naming it.
const json& entry_of(const json& catalogue, std::string_view name) {
    // The result is a reference into `catalogue`, so the catalogue must outlive it. A caller that
    // passes a temporary has to copy the result within the same statement.
    for (const json& entry : catalogue) {
        if (entry.at("name") == name) return entry;
    }
    ADD_FAILURE() << "no tool " << name;
    // Static so that the returned reference stays valid. A lookup with at() on this empty object
    // then throws, so a test that uses a missing tool ends right after the failure that names it.
    static const json none = json::object();
    return none;
}

const json& properties_of(const json& catalogue, std::string_view name) {
    return entry_of(catalogue, name).at("inputSchema").at("properties");
}

// The properties shared by the tools that make or change an item. The size is written out and
// other tests build on it: add_drawing has 16 properties, these 15 and its name.
constexpr std::array<std::string_view, 15> common_properties{
    "x",      "y",        "scale", "rotation",  "anchor",     "exit_angle", "color", "fill",
    "reveal", "emphasis", "exit",  "draw_secs", "pause_secs", "move_secs",  "camera"};

TEST(ToolCatalogue, ToolsComeInTheirFixedOrderWithTheItemPropertiesOnEightOfThem) {
    // The order of the rows is the order the catalogue must have, since entries are compared by
    // index. The flag says whether the tool takes the common item properties.
    const struct {
        std::string_view name;
        bool item_properties;
    } tools[] = {
        {"create_project", false},
        {"open_project", false},
        {"get_project", false},
        {"list_options", false},
        {"list_fonts", false},
        {"add_drawing", true},
        {"add_text", true},
        {"add_image", true},
        {"install_thorvg", false},
        {"update_element", true},
        {"remove_element", false},
        {"move_element", false},
        {"set_scene", false},
        {"add_slide", false},
        {"auto_layout", false},
        {"check_device", false},
        {"install_model", false},
        {"add_narration", false},
        {"cinematic_guide", false},
        {"review_production", false},
        {"auto_direct", false},
        {"make_music", false},
        {"save_project", false},
        {"list_templates", false},
        {"create_from_template", false},
        {"list_snippets", false},
        {"add_snippet", false},
        {"list_cards", false},
        {"add_card", true},
        {"add_html", true},
        {"update_card", true},
        {"preview_card", false},
        {"install_card_engine", false},
        {"duplicate_element", true},
        {"remove_narration", false},
        {"get_status", false},
        {"list_jobs", false},
        {"job_status", false},
        {"cancel_job", false},
        {"render_frame", false},
        {"export_video", false},
    };
    const json catalogue = tool_catalogue();
    ASSERT_EQ(catalogue.size(), 41u);
    // Both sizes are asserted before the loop because it runs over the catalogue and indexes this
    // table with the same i. A mismatch stops the test here and not with a read past the end.
    ASSERT_EQ(std::size(tools), 41u);
    for (std::size_t i = 0; i < catalogue.size(); ++i) {
        const json& entry = catalogue[i];
        // The complete list of keys is compared, so an extra key in an entry fails as surely as a
        // missing one.
        EXPECT_EQ(test::keys_of(entry),
                  (std::vector<std::string>{"description", "inputSchema", "name"}));
        EXPECT_EQ(entry.at("name"), tools[i].name) << i;
        EXPECT_TRUE(entry.at("description").is_string()) << tools[i].name;
        const json& schema = entry.at("inputSchema");
        EXPECT_EQ(test::keys_of(schema),
                  (std::vector<std::string>{"properties", "required", "type"}));
        EXPECT_EQ(schema.at("type"), "object");
        // This works in both directions: an item tool must have all 15 names and any other tool
        // none of them. A tool without the flag that gained just "color" would fail.
        for (std::string_view common : common_properties) {
            EXPECT_EQ(schema.at("properties").contains(common), tools[i].item_properties)
                << tools[i].name << " " << common;
        }
        // Every required name is one of the tool's properties.
        for (const json& name : schema.at("required")) {
            EXPECT_TRUE(schema.at("properties").contains(name)) << tools[i].name << " " << name;
        }
    }
}

// Compares the written text and not the parsed value, because json objects are equal whatever
// order their keys were added in. A tool without arguments still writes an empty properties object
// and an empty required list.
TEST(ToolCatalogue, EntriesDumpWithSortedKeys) {
    const json catalogue = tool_catalogue();
    EXPECT_EQ(dump_json(entry_of(catalogue, "get_project").at("inputSchema")),
              R"({"properties":{},"required":[],"type":"object"})");
    EXPECT_EQ(dump_json(entry_of(catalogue, "remove_element")),
              R"({"description":"Delete the item at `index`.","inputSchema":{"properties":)"
              R"({"index":{"minimum":0,"type":"integer"}},"required":["index"],"type":"object"},)"
              R"("name":"remove_element"})");
    // The backslash and n of the text's description are escaped when written.
    EXPECT_EQ(dump_json(properties_of(catalogue, "add_text").at("text")),
              R"({"description":"Use \\n for new lines.","type":"string"})");
}

// For the item tools the count is the 15 common properties plus their own: duplicate_element adds
// only index (16), update_element five (20), add_card five (20) and update_card eight (23). A new
// common property therefore shifts several rows at once.
TEST(ToolCatalogue, PropertyCountsAndRequiredNames) {
    const json catalogue = tool_catalogue();
    const struct {
        std::string_view tool;
        std::size_t properties;
        std::vector<std::string> required;
    } cases[] = {
        {"create_project", 5, {"path"}},
        {"add_drawing", 16, {"name"}},
        {"update_element", 20, {"index"}},
        {"remove_element", 1, {"index"}},
        {"move_element", 2, {"from", "to"}},
        {"duplicate_element", 16, {"index"}},
        {"auto_layout", 2, {}},
        {"add_narration", 5, {"index", "text"}},
        {"make_music", 4, {}},
        {"add_card", 20, {"template"}},
        {"update_card", 23, {"index"}},
        {"preview_card", 3, {"index", "out"}},
        {"save_project", 1, {}},
        {"set_scene", 29, {}},
        {"export_video", 4, {"out"}},
        {"check_device", 0, {}},
    };
    for (const auto& c : cases) {
        const json& schema = entry_of(catalogue, c.tool).at("inputSchema");
        EXPECT_EQ(schema.at("properties").size(), c.properties) << c.tool;
        // Arrays compare in order, so add_narration must list index before text. An empty vector
        // becomes an empty array and not null, which matches a schema where nothing is required.
        EXPECT_EQ(schema.at("required"), json(c.required)) << c.tool;
    }
}

TEST(ToolCatalogue, SceneSettingsComeOutSortedByName) {
    // Held by value on purpose: the catalogue is a temporary that is gone after this statement,
    // and a reference into it would dangle.
    const json properties = properties_of(tool_catalogue(), "set_scene");
    EXPECT_EQ(test::keys_of(properties), (std::vector<std::string>{"background",
                                                                   "beat_sync",
                                                                   "camera_drift",
                                                                   "camera_style",
                                                                   "caption_style",
                                                                   "captions",
                                                                   "click_to_advance",
                                                                   "end_hold_secs",
                                                                   "hand",
                                                                   "hand_asset",
                                                                   "hand_look",
                                                                   "hand_photo",
                                                                   "hand_shadow",
                                                                   "hand_size",
                                                                   "left_handed",
                                                                   "motion",
                                                                   "music",
                                                                   "music_volume",
                                                                   "punch_in",
                                                                   "sfx",
                                                                   "sfx_volume",
                                                                   "shape",
                                                                   "sleeve",
                                                                   "texture",
                                                                   "tighten_voice_pauses",
                                                                   "title",
                                                                   "vignette",
                                                                   "voice_pacing",
                                                                   "zoom_out_at_end"}));
    EXPECT_EQ(test::keys_of(properties.at("hand_photo").at("properties")),
              (std::vector<std::string>{"path", "scale", "tip"}));
    // Adds 1 for each property that has a description, as a bool counts as 0 or 1. 15 of the 29
    // settings have one; the rest are left to speak through their name, type or enum.
    std::size_t described = 0;
    for (const auto& [name, property] : properties.items())
        described += property.contains("description");
    EXPECT_EQ(described, 15u);
}

// Enum arrays keep the order they are offered in; they are never sorted.
TEST(ToolCatalogue, EnumsKeepTheirOrder) {
    const json catalogue = tool_catalogue();
    const struct {
        std::string_view tool;
        std::string_view property;
        // A braced list of plain strings becomes a json array. nlohmann's json makes an object
        // only when every element is itself a pair that starts with a string.
        json words;
    } cases[] = {
        {"create_project", "hand", {"marker", "pencil", "chalk", "brush_pen", "none"}},
        {"set_scene", "hand", {"marker", "pencil", "chalk", "brush_pen", "none"}},
        {"set_scene", "hand_look", {"classic", "gallery", "shaded", "cartoon", "custom"}},
        {"set_scene", "sleeve", {"blue_shirt", "white_shirt", "suit", "hoodie", "bare_arm"}},
        {"set_scene", "caption_style", {"auto", "karaoke", "pop", "keywords"}},
        {"set_scene", "motion", {"calm", "lively", "bouncy"}},
        {"create_from_template",
         "template",
         {"explain", "tips", "myth", "problem_solution", "how_to", "one_number", "doing_it_wrong",
          "case_study", "story", "compare", "history", "data"}},
        {"add_snippet",
         "snippet",
         {"hook_question", "promise", "big_number", "definition", "points", "flow", "before_after",
          "myth_fact", "mistake", "character", "turning_point", "steps", "compare", "chart",
          "timeline", "quote", "recap", "takeaway", "call_to_action"}},
    };
    for (const auto& c : cases) {
        // Array equality depends on order, so the same words in another order fail here.
        EXPECT_EQ(properties_of(catalogue, c.tool).at(c.property).at("enum"), c.words)
            << c.tool << " " << c.property;
    }
    EXPECT_FALSE(properties_of(catalogue, "export_video").at("shape").contains("enum"));
    // Any short side in the export's range, not just the three examples.
    const json quality = properties_of(catalogue, "export_video").at("quality");
    EXPECT_EQ(quality.at("type"), "integer");
    EXPECT_EQ(quality.at("minimum"), 360);
    EXPECT_EQ(quality.at("maximum"), 2160);
    EXPECT_FALSE(quality.contains("enum"));
    // add_card and update_card both have a template property, and neither limits it to a fixed
    // list.
    EXPECT_FALSE(properties_of(catalogue, "update_card").at("template").contains("enum"));
    // Words the tools take beyond their named ones are described, not listed as an enum.
    const struct {
        std::string_view tool;
        std::string_view property;
        std::string_view words;
    } described[] = {
        {"make_music", "mood", "Upbeat, Calm, Corporate, Playful, Cinematic"},
        {"auto_layout", "style", "grid (default), row, column or zigzag"},
        {"auto_direct", "style", "subtle (default) or bold"},
        {"add_card", "template",
         "chart, stat, table, compare, steps, timeline, checklist, quote, code, lower_third, "
         "end_card, equation, html"},
        {"create_project", "shape", "wide 16:9 (default), tall 9:16"},
        {"render_frame", "shape", "wide, tall, square"},
        {"set_scene", "shape", "wide 16:9 (YouTube, slides), tall 9:16"},
    };
    for (const auto& d : described) {
        const json& property = properties_of(catalogue, d.tool).at(d.property);
        // An enum here would make the schema turn down words that the tool itself accepts.
        EXPECT_FALSE(property.contains("enum")) << d.tool;
        EXPECT_NE(property.at("description").get<std::string>().find(d.words), std::string::npos)
            << d.tool;
    }
}

TEST(ToolCatalogue, EveryCallBuildsAnIndependentValue) {
    json first = tool_catalogue();
    first[0]["name"] = "changed";
    // Entry 5 is add_drawing, one of the tools with the common properties, so it has an "x" to
    // lose.
    first[5]["inputSchema"]["properties"].erase("x");
    const json second = tool_catalogue();
    EXPECT_EQ(second[0]["name"], "create_project");
    EXPECT_TRUE(second[5]["inputSchema"]["properties"].contains("x"));
    // Two untouched results must also be equal to each other, so building the catalogue depends on
    // nothing that changes between calls.
    EXPECT_EQ(second, tool_catalogue());
}

// An agent copies the settings set_scene's description recommends: each is one the tool takes.
TEST(ToolCatalogue, TheSettingsSetSceneRecommendsAreOnesItTakes) {
    const json catalogue = tool_catalogue();
    const json& entry = entry_of(catalogue, "set_scene");
    const std::string text = entry.at("description");
    // The test finds the settings by this exact phrase, so rewording it in the description fails
    // the assertion below until both are changed together.
    constexpr std::string_view lead = "For cinematic results: ";
    const auto from = text.find(lead);
    ASSERT_NE(from, std::string::npos) << text;
    const auto start = from + lead.size();
    // The list runs from the end of the lead to the next full stop. A value with a point in it,
    // such as 0.5, would cut the list short. Without any full stop the count is huge and substr
    // simply takes the rest of the text.
    std::istringstream settings(text.substr(start, text.find('.', start) - start));
    json args = json::object();
    // Splits at commas, and std::ws drops the space after each one. The first space then parts
    // name from value: "motion calm" becomes args["motion"] = "calm". For a setting without a
    // space, npos + 1 wraps to 0 and the whole word would serve as both name and value.
    for (std::string setting; std::getline(settings >> std::ws, setting, ',');) {
        const auto space = setting.find(' ');
        args[setting.substr(0, space)] = setting.substr(space + 1);
    }
    // The names are keys, so a setting recommended twice would be counted once. The fixed number
    // also shows that the parsing found a full list and not a fragment.
    EXPECT_EQ(args.size(), 5u) << text;
    // The arguments go through the same kind of check against the schema that an agent's would
    // need to pass. An unknown name or a word outside its enum should surface as the error printed
    // here.
    const auto checked = checked_arguments(entry.at("inputSchema"), args);
    EXPECT_TRUE(checked.has_value()) << (checked ? "" : checked.error());
}

TEST(ObjectSchema, OwnPropertiesWinOverCommonOnes) {
    constexpr std::array<std::string_view, 2> required{"x", "name"};
    const json own = {{"x", {{"type", "string"}}}, {"name", {{"type", "string"}}}};
    const json schema = object_schema(own, required, true);
    // "x" is both an own and a common property and counts once: 15 common ones plus "name" make
    // 16. The own "x" replaces the common one entirely, so nothing but its type is left.
    EXPECT_EQ(schema.at("properties").size(), 16u);
    EXPECT_EQ(schema.at("properties").at("x"), (json{{"type", "string"}}));
    EXPECT_EQ(schema.at("required"), (json{"x", "name"}));

    // Properties that are not an object leave the start object as it is.
    EXPECT_EQ(object_schema(json::array({1}), {}, true).at("properties").size(), 15u);
    EXPECT_EQ(dump_json(object_schema("text", {}, false)),
              R"({"properties":{},"required":[],"type":"object"})");
}

}  // namespace
}  // namespace tav
