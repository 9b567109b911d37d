/*
 * Checks the plain text list of tools: one line per catalogue entry, the name padded to a shared
 * column, then the description's first sentence without its full stop.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mcp/tools/tool_catalogue.h"

namespace tav {
namespace {

using nlohmann::json;

// The longest name, create_from_template, has 20 characters, and two spaces follow it, so each
// description starts at column 22.
TEST(ToolListLines, NamePaddedToTheLongestAndTheFirstSentence) {
    const std::vector<std::string> lines = tool_list_lines(tool_catalogue());
    ASSERT_EQ(lines.size(), 41u);
    EXPECT_EQ(
        lines[0],
        "create_project        Start a new Tavrolin project and save it to `path` (.tavrodoc)");
    EXPECT_EQ(lines[1], "open_project          Open an existing .tavrodoc project");
    EXPECT_EQ(lines[38], "cancel_job            Stop a background job");
    EXPECT_EQ(lines[24].substr(0, 22), "create_from_template  ");
}

TEST(ToolListLines, OddEntries) {
    const json catalogue = json::array({
        {{"name", 7}, {"description", "Only one sentence..."}},
        {{"description", "Ends here. Then more. And more."}},
        json("not an entry"),
        {{"name", "tool"}, {"description", json::array()}},
    });
    // Only "tool" is a text name, so the column is 4 + 2 = 6 wide. Entries lacking a usable name
    // or description still get a line.
    EXPECT_EQ(tool_list_lines(catalogue),
              (std::vector<std::string>{"      Only one sentence", "      Ends here", "      ",
                                        "tool  "}));
    // Without any text name the names column is 10 wide.
    EXPECT_EQ(tool_list_lines(json::array({{{"description", "Short."}}})),
              (std::vector<std::string>{"            Short"}));
    EXPECT_TRUE(tool_list_lines(json::object()).empty());
}

}  // namespace
}  // namespace tav
