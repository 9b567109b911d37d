#include "mcp/tools/item_tools.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/png.h"
#include "mcp/tools/append_item.h"
#include "model/timing.h"
#include "tests/mcp/tools/item_tools_fixture.h"
#include "tests/render/png_header.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

Project drawings_at(const std::vector<Vec2>& places) {
    Project project = new_project();
    for (const Vec2 place : places)
        project.elements.push_back(new_element(project, Drawing{"Light bulb"}, place));
    return project;
}

class AddItemsTest : public test::ItemToolsTest {};

// Drawings are 220 × 220 on the board; a cell of the grid is 640 × 400 for them.
TEST_F(AddItemsTest, PlacesANewItemRightBelowOrInTheGrid) {
    struct Case {
        const char* what;
        std::vector<Vec2> before;  // drawings, the last one last in the play order
        const char* args;
        Vec2 place;
        std::optional<Vec2> camera = std::nullopt;
    };
    const Case cases[] = {
        {"an empty board", {}, R"({})", {-560, -300}},
        {"right of the last",
         {{-560, -300}, {-180, -300}, {200, -300}, {580, -300}},
         R"({})",
         {960, -300}},
        {"right of the last, wherever it is", {{0, 0}, {2000, 500}}, R"({})", {2380, 500}},
        {"right blocked: below", {{380, 0}, {0, 0}}, R"({})", {0, 380}},
        // Cell 0 is taken; cell 1 is exactly 80 above the last drawing's edge, which is free.
        {"right and below blocked: the first free cell",
         {{-560, -300}, {380, 0}, {0, 380}, {0, 0}},
         R"({})",
         {80, -300}},
        {"x and y kept, on top of another", {{0, 0}}, R"({"x": 0, "y": 0})", {0, 0}},
        {"only x: placed", {{-560, -300}}, R"({"x": 5})", {-180, -300}},
        {"only y: placed", {}, R"({"y": 5})", {-560, -300}},
        {"a position written as text: kept", {}, R"({"x": "1", "y": 2})", {1, 2}},
        {"an own camera moves along",
         {},
         R"({"camera": {"zoom": 2}})",
         {-560, -300},
         Vec2{-560, -300}},
        {"an own camera keeps its offset",
         {},
         R"({"camera": {"x": 10, "y": 20}})",
         {-560, -300},
         Vec2{-550, -280}},
        {"a camera on a given position stays",
         {},
         R"({"x": 7, "y": 8, "camera": {"x": 1}})",
         {7, 8},
         Vec2{1, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        McpSession session = session_on(drawings_at(c.before));
        json args = json::parse(c.args);
        args["name"] = "Light bulb";
        const json reply = succeed(session, "add_drawing", args.dump());
        EXPECT_EQ(reply["added_index"], c.before.size());
        const Element& added = session.project.elements.back();
        EXPECT_EQ(added.pos, c.place);
        EXPECT_EQ(added.camera ? std::optional(added.camera->center) : std::nullopt, c.camera);
    }
}

TEST_F(AddItemsTest, DrawingsAddedOneAfterAnotherFormARow) {
    McpSession session = session_on(new_project());
    for (const float x : {-560.0f, -180.0f, 200.0f, 580.0f, 960.0f}) {
        succeed(session, "add_drawing", R"({"name": "light BULB"})");
        EXPECT_EQ(session.project.elements.back().pos, (Vec2{x, -300}));
    }
    EXPECT_EQ(std::get<Drawing>(session.project.elements.back().kind).name, "Light bulb");
}

// Numbers that are not numbers overlap: such a box leaves no place free on its axis. (A project
// file cannot hold them, so no tool call can save such a board.)
TEST_F(AddItemsTest, ABoxThatIsNoNumberOverlapsOnItsAxis) {
    const struct {
        const char* what;
        Vec2 pos;
        Image image;
        Vec2 place;
    } cases[] = {
        {"a width: only below is apart", {-560, -300}, {"a.png", nan, 100}, {-560, 20}},
        {"a position: nothing is free, the middle", {nan, nan}, {"a.png", 100, 100}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Project project = new_project();
        project.elements.push_back(new_element(project, c.image, c.pos));
        EXPECT_EQ(free_place(project.elements, {220, 220}), c.place);
    }
}

TEST_F(AddItemsTest, AddTextDefaultsAndLimits) {
    struct Case {
        const char* args;
        Text text;
        Reveal reveal;
        json notes = json::array();
    };
    const Case cases[] = {
        {R"({"text": "Hi"})", {"Hi", 56, "Clean"}, Reveal::Typewriter},
        {R"({"text": "", "size": 400})", {"", 400, "Clean"}, Reveal::Typewriter},
        {R"({"text": "Hi", "size": 6, "font": "Typewriter", "reveal": "fade"})",
         {"Hi", 6, "Typewriter"},
         Reveal::Fade},
        {R"({"text": "Hi", "font": "Missing"})",
         {"Hi", 56, "Missing"},
         Reveal::Typewriter,
         {"Font 'Missing': Google Fonts has no font called \"Missing\". The default font will be "
          "used."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        McpSession session = session_on(test::three_item_project());
        const json reply = succeed(session, "add_text", c.args);
        EXPECT_EQ(reply["added_index"], 3);
        EXPECT_EQ(reply["notes"], c.notes);
        EXPECT_EQ(reply["total_secs"], compute_total_secs(session.project));
        const Element& added = session.project.elements.at(3);
        EXPECT_EQ(std::get<Text>(added.kind), c.text);
        EXPECT_EQ(added.reveal, c.reveal);
        EXPECT_EQ(added.id, 4u);
        EXPECT_EQ(session.project.next_id, 5u);
    }
}

// Offline, a Google font is kept on the item and the note says the service was out of reach, not
// that the font doesn't exist.
TEST_F(AddItemsTest, AddTextOfflineSaysGoogleFontsWasOutOfReach) {
    WebFontService offline = web_font_service();
    offline.css_base = "http://127.0.0.1:1";
    set_web_font_service(offline);
    McpSession session = session_on(test::three_item_project());
    const json reply = succeed(session, "add_text", R"({"text": "Hi", "font": "Caveat"})");
    EXPECT_EQ(reply["notes"], json::array({"Font 'Caveat': Couldn't reach Google Fonts; \"Caveat\" "
                                           "wasn't downloaded. The default font will be used."}));
    EXPECT_EQ(std::get<Text>(session.project.elements.at(3).kind).font, "Caveat");
}

TEST_F(AddItemsTest, AddImageSizesAPictureFromItsHeader) {
    const fs::path picture = work / "wide.png";
    ASSERT_TRUE(gfx::write_png(picture, 1000, 500, std::vector<uint8_t>(1000 * 500 * 4, 90)));
    struct Case {
        std::string args;
        Image image;
    };
    const Case cases[] = {
        {json{{"path", picture.string()}}.dump(), {picture.string(), 520, 260}},
        {json{{"path", picture.string()}, {"width", 300}}.dump(), {picture.string(), 300, 150}},
        {json{{"path", "wide.png"}, {"width", 10}}.dump(), {"wide.png", 10, 5}},
    };
    const test::WorkingFolder in_work(work);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        McpSession session = session_on(new_project());
        const json reply = succeed(session, "add_image", c.args);
        EXPECT_EQ(reply["added_index"], 0);
        const Element& added = session.project.elements.at(0);
        EXPECT_EQ(std::get<Image>(added.kind), c.image);
        EXPECT_EQ(added.reveal, Reveal::Stages);
    }
}

// What is no picture fails at once with the decoder's reason and changes nothing.
TEST_F(AddItemsTest, AddImageRefusesWhatIsNoPictureAtOnce) {
    const fs::path fifo = work / "fifo.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    test::write_file(work / "huge.png", test::png_header(16385, 16385));
    test::write_file(work / "empty.png", "");
    test::write_file(work / "text.png", "Not a picture at all.");
    test::write_file(work / "cut.png", test::png_header(64, 48).substr(0, 20));
    const struct {
        fs::path path;
        std::string why;
    } cases[] = {
        {fifo, "Not a regular file"},
        {work, "Not a regular file"},
        {work / "huge.png", "too large (16385 x 16385 pixels)"},
        {work / "empty.png", "unknown image type"},
        {work / "text.png", "unknown image type"},
        {work / "cut.png", "unknown image type"},
        {work / "missing.png", "No such file or directory (os error 2)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        McpSession session = session_on(test::three_item_project());
        const auto start = std::chrono::steady_clock::now();
        const ToolResult reply = call_tool(session, "add_image", json{{"path", c.path.string()}});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(reply, ToolResult(std::unexpected("Can't open the picture: " + c.why)));
        EXPECT_EQ(session.project, test::three_item_project());
    }
}

TEST_F(AddItemsTest, DuplicateInsertsTheCopyAfterItsItem) {
    Project project = test::three_item_project();
    project.elements[0].narration =
        Narration{.text = "A bulb", .model = "", .voice = "", .audio = "n.wav", .secs = 1.5f};
    project.elements[0].camera = Camera{{-300, 0}, 2};
    McpSession session = session_on(project);
    const json reply = succeed(session, "duplicate_element", R"({"index": 0})");
    EXPECT_EQ(reply, json({{"added_index", 1}, {"notes", json::array()}}));

    Element copy = project.elements[0];
    copy.id = 4;
    copy.pos = {-240, 60};
    copy.narration.reset();
    project.elements.insert(project.elements.begin() + 1, copy);
    project.next_id = 5;
    EXPECT_EQ(session.project, project);

    // The call's own properties apply to the copy only.
    const json moved = succeed(session, "duplicate_element", R"({"index": 3, "x": 5, "y": 6})");
    EXPECT_EQ(moved["added_index"], 4);
    EXPECT_EQ(session.project.elements[4].pos, (Vec2{5, 6}));
    EXPECT_EQ(session.project.elements[3].pos, (Vec2{300, 100}));
}

TEST_F(AddItemsTest, MissingArgumentsAndUnknownIndexes) {
    const struct {
        const char* tool;
        const char* args;
        const char* answer;
    } cases[] = {
        {"add_drawing", R"({"name": 42})", "name must be text."},
        {"add_text", R"({"text": 5})", "text must be text."},
        {"add_image", R"({})", "path is required"},
        {"duplicate_element", R"({"index": -1})", "index must be 0 or more."},
        {"duplicate_element", R"({"index": 3})", "No item at index 3."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        McpSession session = session_on(test::three_item_project());
        EXPECT_EQ(test::call_with(session, c.tool, c.args),
                  ToolResult(std::unexpected(std::string(c.answer))));
        EXPECT_EQ(session.project, test::three_item_project());
    }
}

}  // namespace
}  // namespace tav
