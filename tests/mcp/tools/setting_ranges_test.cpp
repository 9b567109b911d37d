/*
 * Holds the tool catalogue's JSON schemas against the ranges the program itself declares, and
 * checks the wording of refusals. The first test walks the properties of every tool: check_ranges
 * descends into alternatives, objects and arrays, building a path as it goes, and looks each
 * number up in declared_ranges. The rows it meets are collected in a set, so the test fails both
 * for a number without a row and for a row without a number. The remaining tests compare a
 * description with its range, and run tool calls that must fail to compare their messages.
 */
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "export/export_settings.h"
#include "mcp/tools/tool_catalogue.h"
#include "model/setting_limits.h"
#include "tests/mcp/tools/agent_session_fixture.h"

namespace tav {
namespace {

using nlohmann::json;

// The declaration each numeric property's schema must carry, by tool and property path ("camera.
// zoom", "hand_photo.tip[]" for an array's items); an empty tool stands for every tool with the
// common item properties.
struct DeclaredRange {
    std::string_view tool;
    std::string_view path;
    NumberRange range;
};

// Converted to float so that the quality can share a table with the other ranges, whose ends
// check_ranges compares as floats.
constexpr NumberRange export_quality_range{static_cast<float>(video_quality.least),
                                           static_cast<float>(video_quality.most)};

// A new numeric property in a schema needs a row here unless names_an_index covers it, and a row
// must go when its property does. The path has to match in full, with a dot before a nested name
// and [] for an array's items.
constexpr DeclaredRange declared_ranges[] = {
    {"", "x", board_coordinate_range},
    {"", "y", board_coordinate_range},
    {"", "scale", item_scale_range},
    {"", "rotation", angle_range},
    {"", "exit_angle", angle_range},
    {"", "draw_secs", item_secs_range},
    {"", "pause_secs", item_secs_range},
    {"", "move_secs", item_secs_range},
    {"", "camera.x", board_coordinate_range},
    {"", "camera.y", board_coordinate_range},
    {"", "camera.zoom", camera_zoom_range},
    {"", "anchor[]", anchor_fraction_range},
    {"", "color[]", colour_channel_range},
    {"", "fill[]", colour_channel_range},
    {"set_scene", "background[]", colour_channel_range},
    {"create_project", "background[]", colour_channel_range},
    {"list_fonts", "limit", font_list_limit_range},
    {"add_text", "size", text_size_range},
    {"add_image", "width", picture_width_range},
    {"update_element", "size", text_size_range},
    {"set_scene", "hand_size", hand_size_range},
    {"set_scene", "hand_photo.scale", hand_photo_scale_range},
    {"set_scene", "hand_photo.tip[]", hand_tip_range},
    {"set_scene", "sfx_volume", volume_range},
    {"set_scene", "music_volume", volume_range},
    {"set_scene", "end_hold_secs", end_hold_range},
    {"auto_layout", "spacing", layout_spacing_range},
    {"add_narration", "offset", voice_offset_range},
    {"make_music", "seconds", music_length_range},
    {"add_card", "width", card_width_range},
    {"add_html", "width", card_width_range},
    {"update_card", "width", card_width_range},
    {"preview_card", "time", card_time_range},
    {"render_frame", "time", video_time_range},
    {"export_video", "quality", export_quality_range},
};

// Properties that name an item by its place in the play order.
bool names_an_index(std::string_view path) {
    // Compares the whole path, so a nested property such as "camera.index" would not count and
    // would need a row.
    return path == "index" || path == "from" || path == "to";
}

// Finds the row by full path, either under the tool's own name or, when the tool has the common
// item properties, under the empty name. The first match wins, so a tool's own row for a path that
// also has a common row would have to stand above it. The result points into the table itself,
// which lets the caller recognise rows by address.
const DeclaredRange* declared_range(std::string_view tool, std::string_view path,
                                    bool item_properties) {
    for (const DeclaredRange& row : declared_ranges) {
        if (row.path == path && (row.tool == tool || (row.tool.empty() && item_properties)))
            return &row;
    }
    return nullptr;
}

// Checks one property of `tool` and those nested in it, noting the rows met.
void check_ranges(std::string_view tool, const std::string& path, const json& property,
                  bool item_properties, std::set<const DeclaredRange*>& met) {
    // Traces pile up through the recursion, so a failure deep inside also shows the paths that led
    // to it.
    SCOPED_TRACE(std::string(tool) + " " + path);
    // Each alternative keeps the path of the property, since the choice adds no level of its own.
    // A number offered beside null is thus looked up under the same row as a plain one.
    if (const auto alternatives = property.find("anyOf"); alternatives != property.end()) {
        for (const json& alternative : *alternatives)
            check_ranges(tool, path, alternative, item_properties, met);
        return;
    }
    // A type that also takes null is named first: ["object", "null"].
    const json named = property.value("type", json(""));
    // A property without a type gives an empty string here, matches none of the branches below and
    // is left at the check for numbers.
    const std::string type =
        named.is_array() ? named.front().get<std::string>() : named.get<std::string>();
    if (type == "object" && property.contains("properties")) {
        // "camera" with an inner "zoom" becomes "camera.zoom", the form the table uses.
        for (const auto& [name, inner] : property.at("properties").items())
            check_ranges(tool, path + "." + name, inner, item_properties, met);
    }
    // All items share one schema, so "hand_photo.tip" adds a single path, "hand_photo.tip[]",
    // however many numbers the array takes.
    if (type == "array" && property.contains("items"))
        check_ranges(tool, path + "[]", property.at("items"), item_properties, met);
    if (type != "number" && type != "integer") return;
    if (names_an_index(path)) {
        EXPECT_EQ(type, "integer");
        EXPECT_EQ(property.value("minimum", json()), 0);
        // The highest index depends on how many items the project holds at the time, which a fixed
        // schema can't state.
        EXPECT_FALSE(property.contains("maximum"));
        return;
    }
    const DeclaredRange* row = declared_range(tool, path, item_properties);
    // A failed ASSERT leaves only this call, so the caller still goes on to the properties that
    // follow.
    ASSERT_NE(row, nullptr) << "a number with no declared range";
    met.insert(row);
    ASSERT_TRUE(property.contains("minimum") && property.contains("maximum")) << property.dump();
    const json& least = property.at("minimum");
    const json& most = property.at("maximum");
    // Compared as floats first, because the declared ends are floats while JSON numbers are read
    // as doubles.
    EXPECT_EQ(static_cast<float>(least.get<double>()), row->range.least) << least;
    EXPECT_EQ(static_cast<float>(most.get<double>()), row->range.most) << most;
    // A bound as an agent writes it, so that the range's own ends pass a check in doubles.
    EXPECT_EQ(least.get<double>(), std::stod(fmt::format("{}", row->range.least))) << least;
    // A float of 0.1 widened to double is about 0.10000000149, but it prints as 0.1. The schema
    // must hold the double read from that short text, or a value written as 0.1 could fall just
    // outside its own bound.
    EXPECT_EQ(most.get<double>(), std::stod(fmt::format("{}", row->range.most))) << most;
    if (type == "integer") {
        // The bound of an integer must itself be a JSON integer: 1.0 would pass the comparisons
        // above but fail here.
        EXPECT_TRUE(least.is_number_integer() && most.is_number_integer());
    }
}

TEST(SettingRanges, EveryNumberInTheSchemasCarriesItsDeclaredRangeAndIndexesStartAtZero) {
    std::set<const DeclaredRange*> met;
    for (const json& entry : tool_catalogue()) {
        const std::string tool = entry.at("name");
        const json& properties = entry.at("inputSchema").at("properties");
        // A tool whose schema has "reveal" is taken to have the common item properties, and only
        // then do the rows with an empty tool apply to it.
        const bool item_properties = properties.contains("reveal");
        for (const auto& [name, property] : properties.items())
            check_ranges(tool, name, property, item_properties, met);
    }
    // The other direction: a row left behind after its property was renamed or removed fails here.
    // A common row needs just one tool to meet it. The loop must go by reference, since the set
    // holds the addresses of the rows.
    for (const DeclaredRange& row : declared_ranges)
        EXPECT_TRUE(met.contains(&row)) << row.tool << " " << row.path << " is in no schema";
}

TEST(SettingRanges, TheHandSizeDescriptionStatesTheDeclaredRange) {
    for (const json& entry : tool_catalogue()) {
        if (entry.at("name") != "set_scene") continue;
        const std::string text =
            entry.at("inputSchema").at("properties").at("hand_size").at("description");
        // Built from the constants, so a changed range fails until the text follows. Ends of 0.5
        // and 2 would have to read "(0.5-2)".
        EXPECT_NE(text.find(fmt::format("({}-{})", hand_size_range.least, hand_size_range.most)),
                  std::string::npos)
            << text;
    }
}

// Runs tool calls that are expected to fail and hands back their messages, starting each from the
// same project so that the order of the cases doesn't matter.
class ChoiceMessagesTest : public test::AgentSessionTest {
  protected:
    // The error of the call on a fresh session of the three-item project.
    std::string refusal(std::string_view tool, std::string_view args) {
        McpSession session = test::session_on_file(work / "p.tavrodoc", test::three_item_project());
        // Relative paths in the arguments, such as "n.tavrodoc", are meant to resolve inside the
        // test's folder. The object needs a name to last until the call is over.
        const test::WorkingFolder in_work(work);
        const ToolResult reply = test::call_with(session, tool, args);
        EXPECT_FALSE(reply.has_value()) << tool << " " << args;
        // A call that unexpectedly succeeds has no error to read, so an empty string is returned
        // and the caller's comparison fails as well.
        return reply ? std::string() : reply.error();
    }
};

// A refusal lists every choice the tool takes, from the table it reads, or says where to find
// them; the same mistake reads the same in every tool.
TEST_F(ChoiceMessagesTest, RefusalsNameEveryChoiceOrWhereToFindThem) {
    const std::string pens = "Options: marker, pencil, chalk, brush_pen, none";
    const std::string models =
        "Options: system, kokoro, omnivoice, kitten, chatterbox, composer, "
        "heartmula, yue2, acestep";
    // The list of drawings is long, so only its start is spelled out. The full message then serves
    // as the expected text for add_slide and update_element, which must match it to the last
    // letter.
    const std::string no_drawing = refusal("add_drawing", R"({"name": "zz"})");
    ASSERT_TRUE(no_drawing.starts_with("No drawing called 'zz'. Options: Light bulb, "))
        << no_drawing;
    const struct {
        std::string_view tool;
        std::string_view args;
        std::string error;
    } cases[] = {
        {"set_scene", R"({"hand": "banana"})", "Unknown hand 'banana'. " + pens},
        {"create_project", R"({"path": "n.tavrodoc", "hand": "banana"})",
         "Unknown hand 'banana'. " + pens},
        {"install_model", R"({"id": "nope"})", "Unknown model 'nope'. " + models},
        {"add_slide", R"({"title": "T", "drawing": "zz"})", no_drawing},
        {"update_element", R"({"index": 0, "name": "zz"})", no_drawing},
        {"create_project", R"({"path": ""})",
         "path is empty: give the project's file name, e.g. talk.tavrodoc."},
        {"create_project", R"({"path": "notes/"})",
         "path 'notes/' names a folder: give the project's file name, e.g. "
         "notes/talk.tavrodoc."},
        {"add_card", R"({})", "template is required. Call list_cards to see them."},
        {"create_from_template", R"({})", "template is required. Call list_templates to see them."},
        {"add_snippet", R"({"snippet": 3})", "snippet must be text."},
        {"add_snippet", R"({})", "snippet is required. Call list_snippets to see them."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(refusal(c.tool, c.args), c.error) << c.tool << " " << c.args;
    // A new project offers the pens set_scene takes.
    for (const json& entry : tool_catalogue()) {
        if (entry.at("name") == "create_project") {
            // JSON arrays compare in order, so the pens must come in this sequence and not merely
            // be the same set.
            EXPECT_EQ(entry.at("inputSchema").at("properties").at("hand").at("enum"),
                      (json{"marker", "pencil", "chalk", "brush_pen", "none"}));
        }
    }
}

}  // namespace
}  // namespace tav
