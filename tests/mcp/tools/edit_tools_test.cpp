/*
 * Calls update_element, remove_element, move_element and auto_layout by name on a session, then
 * checks the reply, the project in memory and the file together. A table pairs each call with its
 * expected answer and a function that edits a three-item project into the expected result. One
 * loop runs the table with a new session per row, so no case sees another's change. The last test
 * instead keeps one session and empties it step by step, so there the order of calls matters.
 */
#include "mcp/tools/edit_tools.h"

#include <string>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "mcp/tools/project_summary.h"
#include "model/enum_words.h"
#include "tests/mcp/tools/item_tools_fixture.h"

namespace tav {
namespace {

using nlohmann::json;

class EditItemsTest : public test::ItemToolsTest {};

// The reveal words as a refusal lists them.
std::string reveal_choices() {
    return fmt::format("{}", fmt::join(enum_taken_words<Reveal>(), ", "));
}

// The three-item project with its items in this order of the original indexes.
Project reordered(std::vector<std::size_t> order) {
    // Copying the whole project first keeps everything but the items equal to the original. An
    // index left out of the order drops that item, which is how the removal case uses {0, 2}; each
    // index must be below 3, as nothing checks it.
    const Project original = test::three_item_project();
    Project project = original;
    project.elements.clear();
    for (const std::size_t i : order)
        project.elements.push_back(original.elements[i]);
    return project;
}

// Each call on a fresh session of the saved three-item project (a drawing, a text, a card). A
// success is saved; a failure leaves the session and the file as they were.
TEST_F(EditItemsTest, UpdateRemoveMoveAndLayOut) {
    struct Case {
        const char* tool;
        const char* args;
        std::string answer;  // the reply as JSON, or the failure's text
        bool ok;
        // A plain function pointer, so the lambdas in the table can't capture anything.
        void (*change)(Project&);
    };
    const auto same = [](Project&) {};
    const Case cases[] = {
        {"update_element", R"({"index": 1})", R"({"notes":[],"updated":1})", true, same},
        {"update_element", R"({"index": 1, "text": "Bye", "size": 400, "reveal": "pop"})",
         R"({"notes":[],"updated":1})", true,
         [](Project& p) {
             // The Text is replaced whole, so the font the call left alone has to be stated again.
             p.elements[1].kind = Text{"Bye", 400, "Clean"};
             p.elements[1].reveal = Reveal::Pop;
         }},
        {"update_element", R"({"index": 0, "name": "rocket", "x": 10})",
         R"({"notes":[],"updated":0})", true,
         [](Project& p) {
             // The call says "rocket" but "Rocket" is stored: the name matches whatever its case
             // and takes the known spelling. Only x was given, so y stays.
             p.elements[0].kind = Drawing{"Rocket"};
             p.elements[0].pos.x = 10;
         }},
        {"update_element", R"({"index": 1, "font": "Missing"})",
         R"({"notes":["Font 'Missing': Google Fonts has no font called \"Missing\". The default font will be used."],"updated":1})",
         true, [](Project& p) { std::get<Text>(p.elements[1].kind).font = "Missing"; }},
        {"update_element", R"({"index": 0, "text": "not for drawings"})",
         R"({"notes":[],"updated":0})", true, same},
        {"update_element", R"({"index": 3})", "No item at index 3.", false, same},
        {"update_element", R"({"index": "one"})", "index must be a whole number.", false, same},
        {"update_element", R"({"index": 1, "x": 10, "reveal": "boom"})",
         "Unknown reveal 'boom'. Options: " + reveal_choices(), false, same},
        {"remove_element", R"({"index": 1})", R"({"count":2,"removed":1})", true,
         [](Project& p) {
             p = reordered({0, 2});
         }},
        {"remove_element", R"({"index": 3})", "No item at index 3.", false, same},
        {"move_element", R"({"from": 0, "to": 99})", R"({"moved_to":2})", true,
         [](Project& p) {
             // A target past the end is clamped to the last index, so 99 is answered as 2.
             p = reordered({1, 2, 0});
         }},
        {"move_element", R"({"from": 2, "to": 0})", R"({"moved_to":0})", true,
         [](Project& p) {
             p = reordered({2, 0, 1});
         }},
        {"move_element", R"({"from": 0, "to": 1})", R"({"moved_to":1})", true,
         [](Project& p) {
             // The target is the index in the finished order: taking out item 0 leaves {1, 2}, and
             // inserting at 1 gives {1, 0, 2}.
             p = reordered({1, 0, 2});
         }},
        {"move_element", R"({"from": 1, "to": 1})", R"({"moved_to":1})", true, same},
        {"move_element", R"({"from": 3, "to": 0})", "No item at index 3.", false, same},
        {"move_element", R"({})", "from is required", false, same},
        {"move_element", R"({"from": 0, "to": -1})", "to must be 0 or more.", false, same},
        // The card is the largest item, 1100 × 620: cells 1220 × 740 apart, two columns.
        {"auto_layout", R"({"style": "diagonal"})", "", true,
         [](Project& p) {
             // An unknown style falls back to the grid. Centres lie half a cell from the middle,
             // 1220 / 2 = 610 and 740 / 2 = 370, and the third item starts the second row at the
             // left.
             p.elements[0].pos = {-610, -370};
             p.elements[1].pos = {610, -370};
             p.elements[2].pos = {-610, 370};
         }},
        {"auto_layout", R"({"spacing": "x"})", "spacing must be a number.", false, same},
        {"auto_layout", R"({"style": "row", "spacing": 0})", "", true,
         [](Project& p) {
             // With no spacing, a cell is as wide as the card, so the centres are 1100 apart
             // around 0.
             p.elements[0].pos = {-1100, 0};
             p.elements[1].pos = {0, 0};
             p.elements[2].pos = {1100, 0};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " " << c.args);
        McpSession session = session_on(test::three_item_project());
        // Read before the call, so that a failure can be shown to leave the file's bytes alone.
        const std::string before = test::read_file(file);
        const ToolResult reply = test::call_with(session, c.tool, c.args);
        Project want = test::three_item_project();
        c.change(want);
        // Checked for failures too: the "boom" case also passes x, which must not be applied when
        // the reveal is refused.
        EXPECT_EQ(session.project, want);
        // Has to stop the test on a mismatch, since the lines below read either the error or the
        // value.
        ASSERT_EQ(reply.has_value(), c.ok) << tool_result_text(reply);
        if (!c.ok) {
            EXPECT_EQ(reply.error(), c.answer);
            EXPECT_EQ(test::read_file(file), before);
            continue;
        }
        expect_saved(session);
        // An empty answer means the reply is the summary of the project as it stands after the
        // call.
        if (c.answer.empty()) {
            EXPECT_EQ(*reply, project_summary(session));
        } else {
            EXPECT_EQ(*reply, json::parse(c.answer));
        }
    }
}

TEST_F(EditItemsTest, AnEmptyBoard) {
    McpSession session = session_on(test::three_item_project());
    const json removed = succeed(session, "remove_element", R"({"index": 0})");
    EXPECT_EQ(removed["count"], 2);
    // Index 0 stays valid because the remaining items move down after each removal.
    succeed(session, "remove_element", R"({"index": 0})");
    EXPECT_EQ(succeed(session, "remove_element", R"({"index": 0})")["count"], 0);
    const json summary = succeed(session, "auto_layout", "{}");
    EXPECT_EQ(summary["items"], json::array());
}

}  // namespace
}  // namespace tav
