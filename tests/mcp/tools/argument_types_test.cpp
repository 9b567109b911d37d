/*
 * Checks how a tool call's arguments are matched to the types and bounds of a schema. The first
 * test gives checked_arguments a small schema and compares the arguments it hands back, or its
 * error. The second goes through call_tool on a real project file, so it also sees what a taken or
 * refused call does to the session and the disk. Both are tables of rows in which an empty error
 * means the call is taken.
 */
#include "mcp/tools/argument_types.h"

#include <optional>
#include <string>
#include <string_view>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "model/enum_words.h"
#include "tests/mcp/tools/agent_session_fixture.h"

namespace tav {
namespace {

using nlohmann::json;

// A schema with the bounds the tools' settings carry, written from 32-bit floats as theirs are.
json bounded_schema() {
    // 0.3f widens to a double of about 0.30000001, slightly above the 0.3 that JSON text gives.
    // The cases still take 0.3 and want a refusal to say "0.3", so neither the comparison nor the
    // message can use the widened bound as it stands.
    return {{"type", "object"},
            {"properties",
             {{"index", {{"type", "integer"}, {"minimum", 0}}},
              {"hand_size", {{"type", "number"}, {"minimum", 0.3f}, {"maximum", 3.0f}}},
              {"volume", {{"type", "number"}, {"maximum", 1}}},
              {"title", {{"type", "string"}}},
              {"size", {{"type", "number"}}},
              {"flags", {{"type", "array"}, {"items", {{"type", "boolean"}}}}}}}};
}

TEST(CheckedArguments, TakesTextAsMeantAndRefusesByName) {
    // Text becomes a number only where the schema wants one: "2" turns into 2 for index but stays
    // text for title, and a name the schema lacks, such as other, passes untouched. A converted
    // value still meets the bounds, so "-1" is refused like -1. 1e39 fits a double and fails on
    // range, while the text "1e999" fits none and is refused as no number.
    const struct {
        std::string_view args;
        std::optional<std::string_view> taken;  // none: taken as given
        std::string error;
    } cases[] = {
        {R"({"index": 0, "hand_size": 0.3, "title": "2024", "other": "x"})", std::nullopt, ""},
        {R"({"hand_size": 3, "volume": 1, "flags": [true]})", std::nullopt, ""},
        {R"({"index": "2", "hand_size": "2.5", "size": "-1e2", "title": "2"})",
         R"({"index": 2, "hand_size": 2.5, "size": -100.0, "title": "2"})", ""},
        {R"({"index": 2.0, "flags": [true, "false"]})", R"({"index": 2, "flags": [true, false]})",
         ""},
        {R"({"index": -1})", std::nullopt, "index must be 0 or more."},
        {R"({"index": "-1"})", std::nullopt, "index must be 0 or more."},
        {R"({"index": 2.5})", std::nullopt, "index must be a whole number."},
        {R"({"hand_size": 3.01})", std::nullopt, "hand_size must be between 0.3 and 3."},
        {R"({"hand_size": 0.29})", std::nullopt, "hand_size must be between 0.3 and 3."},
        {R"({"hand_size": 1e39})", std::nullopt, "hand_size must be between 0.3 and 3."},
        {R"({"volume": 1.5})", std::nullopt, "volume must be 1 or less."},
        {R"({"size": "big"})", std::nullopt, "size must be a number."},
        {R"({"size": " 2"})", std::nullopt, "size must be a number."},
        {R"({"size": "1e999"})", std::nullopt, "size must be a number."},
        {R"({"size": null})", std::nullopt, "size must be a number."},
        {R"({"title": 2024})", std::nullopt, "title must be text."},
        {R"({"flags": [true, "yes"]})", std::nullopt, "flags[1] must be true or false."},
        {R"({"flags": "true"})", std::nullopt, "flags must be a list."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto checked = checked_arguments(bounded_schema(), json::parse(c.args));
        if (!c.error.empty()) {
            // Equality with std::unexpected needs the error to be held and the whole sentence to
            // match, so a row taken by mistake fails here too.
            EXPECT_EQ(checked, std::unexpected(c.error));
            continue;
        }
        ASSERT_TRUE(checked.has_value()) << checked.error();
        EXPECT_EQ(*checked, c.taken ? std::optional(json::parse(*c.taken)) : std::nullopt);
    }
}

class ArgumentTypesTest : public test::AgentSessionTest {
  protected:
    // The base class is built first, so work is already set and its folder exists when this path
    // is made.
    std::filesystem::path file = work / "p.tavrodoc";
};

// Builds the list of options from the enum's own words, so the expected message follows when a
// word is added.
std::string options_of(const std::vector<std::string>& words) {
    return fmt::format("{}", fmt::join(words, ", "));
}

// Through call_tool, as agents and the terminal call: what is taken changes the project as the
// value meant; what is refused changes and saves nothing.
TEST_F(ArgumentTypesTest, ToolsTakeTextNumbersAndRefuseWrongTypesByName) {
    const struct {
        std::string_view tool;
        std::string_view args;
        std::string error;                   // empty: the call succeeds
        // Refused rows leave this null, and it is called only when error is empty, so a row that
        // succeeds must supply it.
        void (*change)(Project&) = nullptr;  // what a success does to the project
    } cases[] = {
        {"update_element", R"({"index": "0", "x": "123", "scale": "2", "draw_secs": "5"})", "",
         [](Project& p) {
             p.elements[0].pos.x = 123.0f;
             p.elements[0].scale = 2.0f;
             p.elements[0].draw_secs = 5.0f;
         }},
        {"update_element",
         R"({"index": 1, "color": [10, 20, 30], "anchor": [0, 1], "reveal": "slide_up",
             "exit": "slide_out", "camera": null})",
         "",
         [](Project& p) {
             // The null camera of this call has no line here: it is accepted and leaves the item's
             // camera as it was.
             p.elements[1].color = {10, 20, 30};
             p.elements[1].anchor = {0.0f, 1.0f};
             p.elements[1].reveal = Reveal::MoveIn;
             p.elements[1].exit = *parse_exit_word("slide_out");
         }},
        {"set_scene", R"({"captions": "true", "hand_look": "cartoon", "hand_photo": null})", "",
         [](Project& p) {
             p.captions = true;
             p.hand_look = HandLook::Cartoon;
         }},
        {"set_scene", R"({"background": [255, 255, 255], "hand": "chalk"})", "",
         [](Project& p) {
             p.background = {255, 255, 255};
             p.hand = Pen::Chalk;
             // A new background also recolours every item with the ink that suits it, so this loop
             // reads p.background after it has been set.
             for (Element& item : p.elements)
                 item.color = default_ink(p.background);
         }},
        {"set_scene", R"({"hand_size": "big"})", "hand_size must be a number."},
        {"set_scene", R"({"captions": "yes", "title": "New"})", "captions must be true or false."},
        {"set_scene", R"({"hand_photo": "me.png"})", "hand_photo must be an object or null."},
        {"set_scene", R"({"hand_photo": {"path": "me.png", "tip": [0.1, "x"]}})",
         "hand_photo.tip[1] must be a number."},
        {"update_element", R"({"index": 0, "x": "123", "scale": "2", "draw_secs": "soon"})",
         "draw_secs must be a number."},
        {"update_element", R"({"index": 0, "camera": {"zoom": "close"}})",
         "camera.zoom must be a number."},
        {"update_element", R"({"index": 0, "color": true})", "color must be text or a list."},
        {"update_element", R"({"index": 0, "color": [10, 20, 300]})",
         "color[2] must be between 0 and 255."},
        {"update_element", R"({"index": 0, "reveal": "poof"})",
         "Unknown reveal 'poof'. Options: " + options_of(enum_taken_words<Reveal>())},
        {"update_element", R"({"index": [0]})", "index must be a whole number."},
        {"add_slide", R"({"title": "T", "bullets": ["a", 2]})", "bullets[1] must be text."},
        {"export_video", R"({"out": "v.mp4", "quality": 360.5})",
         "quality must be a whole number."},
        {"export_video", R"({"out": "v.mp4", "quality": "4320"})",
         "quality must be between 360 and 2160."},
        {"open_project", R"({"path": 5})", "path must be text."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.tool, c.args));
        // Each row writes the file anew and opens its own session, so no row sees the changes of
        // the one before.
        McpSession session = test::session_on_file(file, test::three_item_project());
        const ToolResult reply = call_tool(session, c.tool, json::parse(c.args));
        Project want = test::three_item_project();
        if (c.error.empty()) {
            ASSERT_TRUE(reply.has_value()) << reply.error();
            c.change(want);
            EXPECT_EQ(session.project, want);
            // No row asks for a save, so this holds only if the successful call wrote the file
            // itself.
            test::expect_saved(session);
        } else {
            EXPECT_EQ(reply, std::unexpected(c.error));
            // Refusal is all or nothing: with "x": "123" and "scale": "2" beside "draw_secs":
            // "soon", the two good values must not reach the project either.
            EXPECT_EQ(session.project, want);
            // The file's content alone would not reveal a save of the unchanged project, so the
            // count is checked as well.
            EXPECT_EQ(session.saves, 0u);
            test::expect_file_holds(file, want);
        }
    }
}

}  // namespace
}  // namespace tav
