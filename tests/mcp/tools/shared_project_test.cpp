// Agent sessions and other programs saving one project file: no save replaces another's unseen.

#include <string>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "mcp/tools/session_save.h"
#include "platform/atomic_file.h"
#include "tests/mcp/tools/item_tools_fixture.h"

namespace tav {
namespace {

using nlohmann::json;

class SharedProjectTest : public test::ItemToolsTest {
  protected:
    // Another program's save of `project`: a whole new file renamed over the project.
    void other_program_saves(const Project& project) const {
        ASSERT_TRUE(write_file_atomic(file, *project_to_json_pretty(project)).has_value());
    }
};

// Two agents take turns adding to one file: each call runs on the project the file holds, so
// every item of both ends in it.
TEST_F(SharedProjectTest, TwoSessionsTakingTurnsKeepEachOthersItems) {
    constexpr int items_each = 20;
    McpSession first = session_on(new_project());
    McpSession second = new_mcp_session(file).session;
    for (int i = 0; i < items_each; ++i) {
        succeed(first, "add_text", fmt::format(R"({{"text": "first {}"}})", i));
        succeed(second, "add_text", fmt::format(R"({{"text": "second {}"}})", i));
    }
    const auto read = read_project_file(file);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->project.elements.size(), 2u * items_each);
    EXPECT_EQ(read->project, second.project);
}

// A call that names items by index is refused once another program saved the file since the
// session read it, as the index may name another item now; the file keeps that save. After
// open_project the same call runs. A rewrite of the same bytes is no change.
TEST_F(SharedProjectTest, AnEditByIndexIsRefusedAfterAnotherProgramsSave) {
    const struct {
        const char* tool;
        const char* args;
    } cases[] = {
        {"update_element", R"({"index": 1, "x": 5})"},
        {"remove_element", R"({"index": 1})"},
        {"move_element", R"({"from": 1, "to": 0})"},
        {"duplicate_element", R"({"index": 1})"},
    };
    const std::string changed = file_changed_message(file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        McpSession session = session_on(test::three_item_project());
        other_program_saves(test::three_item_project());
        succeed(session, c.tool, c.args);

        Project theirs = session.project;
        theirs.elements.insert(theirs.elements.begin(),
                               new_element(theirs, Drawing{"Rocket"}, {0.0f, 0.0f}));
        other_program_saves(theirs);
        const ToolResult refused = test::call_with(session, c.tool, c.args);
        ASSERT_FALSE(refused.has_value());
        EXPECT_EQ(refused.error(), changed);
        test::expect_file_holds(file, theirs);

        succeed(session, "open_project", json{{"path", file.string()}}.dump());
        succeed(session, c.tool, c.args);
    }
}

// A save that finds the file changed since the session read it writes nothing and says so.
TEST_F(SharedProjectTest, ASaveAfterAnotherProgramsSaveWritesNothing) {
    McpSession session = session_on(test::three_item_project());
    Project theirs = test::three_item_project();
    theirs.title = "Theirs";
    other_program_saves(theirs);
    session.project.title = "Mine";
    const std::expected<void, std::string> saved = save_session_project(session);
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), file_changed_message(file));
    test::expect_file_holds(file, theirs);
}

}  // namespace
}  // namespace tav
