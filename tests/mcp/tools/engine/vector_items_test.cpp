/*
 * Writes small SVG and Lottie files, adds them with add_image and checks the Vector that results.
 * The first test gives each file a new project; the second shows that an unreadable file leaves an
 * existing project unchanged.
 */
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/engine/thorvg/sized_art.h"
#include "tests/mcp/tools/item_tools_fixture.h"

namespace tav {
namespace {

using nlohmann::json;

class VectorItemsTest : public test::ItemToolsTest {};

TEST_F(VectorItemsTest, AddImageSizesSvgAndLottieFromTheEngine) {
    struct Case {
        const char* file;
        std::string content;
        const char* args;
        Vector vector;
    };
    // Without a width the art is 520 wide and its height follows its shape: 200 × 100 gives 520 ×
    // 260. A zero width counts as 1, so 0 × 100 at width 300 gives 300 × 100 = 30000. A one-frame
    // Lottie gets 0 as its fourth value, as the SVGs do.
    const Case cases[] = {
        {"wide.svg", test::sized_svg("200", "100"), R"({})", {"wide.svg", 520, 260, 0, 30}},
        {"thin.svg",
         test::sized_svg("0", "100"),
         R"({"width": 300})",
         {"thin.svg", 300, 30000, 0, 30}},
        {"bar.json", test::timed_lottie(120, 60), R"({})", {"bar.json", 520, 520, 120, 60}},
        {"one.json", test::timed_lottie(1, 30), R"({})", {"one.json", 520, 520, 0, 30}},
    };
    // Held until the test ends, as each call passes a bare file name.
    const test::WorkingFolder in_work(work);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::write_file(work / c.file, c.content);
        McpSession session = session_on(new_project());
        json args = json::parse(c.args);
        args["path"] = c.file;
        const json reply = succeed(session, "add_image", args.dump());
        EXPECT_EQ(reply["added_index"], 0);
        const Element& added = session.project.elements.at(0);
        EXPECT_EQ(std::get<Vector>(added.kind), c.vector);
        EXPECT_EQ(added.reveal, Reveal::Stages);
    }
}

TEST_F(VectorItemsTest, AFileTheEngineCannotReadChangesNothing) {
    test::write_file(work / "broken.svg", "<svg");
    McpSession session = session_on(test::three_item_project());
    // The path includes the folder here, as this test sets up no working folder.
    const ToolResult reply =
        call_tool(session, "add_image", json{{"path", (work / "broken.svg").string()}});
    EXPECT_EQ(
        reply,
        ToolResult(std::unexpected(std::string("ThorVG couldn't open that SVG or Lottie file."))));
    EXPECT_EQ(session.project, test::three_item_project());
}

}  // namespace
}  // namespace tav
