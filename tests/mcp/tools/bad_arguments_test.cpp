#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "direction/video_templates.h"
#include "library/drawing_library.h"
#include "mcp/tools/tool_catalogue.h"
#include "model/enum_words.h"
#include "tests/mcp/tools/agent_session_fixture.h"
#include "tests/mcp/tools/card_engine_fence.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// One call with bad arguments and the text it fails with; without a text, the call must answer
// and act as the same tool called with {}.
struct BadCall {
    std::string_view tool;
    std::string_view args;
    std::string answer;
    // A key of the reply that measures this computer at the moment of the call (free disk space
    // moves between two calls): left out of the comparison.
    std::string_view measured = {};
    // Run with no programs on the search path, so a download fails at once without the network.
    bool offline = false;
};

// The refusal of a word outside a property's list.
std::string unknown_word(std::string_view field, std::string_view word,
                         const std::vector<std::string>& words) {
    return fmt::format("Unknown {} '{}'. Options: {}", field, word, fmt::join(words, ", "));
}

BadCall as_empty(std::string_view tool, std::string_view args = "[1]") {
    return {tool, args, ""};
}

// One row per tool of the catalogue. Relative paths land in the project's folder.
std::vector<BadCall> bad_calls() {
    return {
        {"create_project", R"({"path": "t", "shape": "oval"})",
         "Unknown shape 'oval'. Use wide, tall or square."},
        // The pen words are exact, as in set_scene: "Pencil" is not drawn with the marker.
        {"create_project", R"({"path": "t", "hand": "Pencil"})",
         "Unknown hand 'Pencil'. Options: marker, pencil, chalk, brush_pen, none"},
        {"open_project", R"({"path": 5})", "path must be text."},
        as_empty("get_project"),
        {"list_fonts", R"({"limit": -5})", "limit must be between 0 and 5000."},
        as_empty("list_options"),
        {"check_device", "[1]", "", "device"},
        as_empty("cinematic_guide"),
        as_empty("review_production"),
        as_empty("list_templates"),
        as_empty("list_snippets"),
        as_empty("list_cards"),
        as_empty("get_status"),
        as_empty("list_jobs"),
        {"install_thorvg", "[1]", "", {}, true},
        {"install_card_engine", "[1]", test::card_engine_unreachable},
        {"auto_layout", R"({"style": "row", "spacing": "x"})", "spacing must be a number."},
        {"auto_direct", R"({"style": 3})", "style must be text."},
        {"add_drawing", R"({"name": "Unicorn"})", drawing_named("Unicorn").error()},
        {"add_text", R"({"text": "Hi", "reveal": "Draw"})",
         unknown_word("reveal", "Draw", enum_taken_words<Reveal>())},
        {"add_image", R"({"path": "missing.png"})",
         "Can't open the picture: No such file or directory (os error 2)"},
        {"update_element", R"({"index": 0, "x": 10, "name": "Unicorn"})",
         drawing_named("Unicorn").error()},
        {"update_element", R"({"index": 0, "x": 10, "fill": "blue"})",
         "fill must be a colour: #rrggbb, [r, g, b] with each 0-255, or a board's name "
         "(Whiteboard, "
         "Paper, Chalkboard, Blackboard, Blueprint). Or 'none' for no fill."},
        {"remove_element", R"({"index": 1.5})", "index must be a whole number."},
        {"move_element", R"({"to": 0})", "from is required"},
        {"set_scene", R"({"title": "New", "motion": "wobbly"})",
         "Unknown motion 'wobbly'. Options: calm, lively, bouncy"},
        {"add_slide", R"({"title": "T", "bullets": ["a"], "drawing": "Unicorn"})",
         drawing_named("Unicorn").error()},
        {"install_model", R"({"id": 5})", "id must be text."},
        {"add_narration", R"({"index": 7, "text": "Hi", "offset": 1})", "No item at index 7."},
        {"make_music", R"({"model": "nope"})",
         "Unknown music model 'nope'. Options: composer, heartmula, yue2, acestep"},
        {"save_project", R"({"path": "missing/p.tavrodoc"})",
         "No such file or directory (os error 2)"},
        {"create_from_template", R"({"template": "Explain"})",
         unknown_word("template", "Explain", template_keys())},
        {"add_snippet", R"({"snippet": 3})", "snippet must be text."},
        {"add_card", R"({"template": "chart"})",
         "Give the card's content: title, data, style. Call list_cards for examples."},
        {"add_html", R"({"width": 500})",
         "Give the card's content: html, css. Call list_cards for examples."},
        {"update_card",
         R"({"index": 2, "fields": {"title": "New"}, "width": 500, "reveal": "poof"})",
         unknown_word("reveal", "poof", enum_taken_words<Reveal>())},
        {"preview_card", R"({"index": 2})", "out is required"},
        {"duplicate_element", R"({"index": 0, "exit": "poof"})",
         unknown_word("exit", "poof", enum_taken_words<Exit>())},
        {"remove_narration", R"({"index": 9})", "No item at index 9."},
        {"job_status", R"({"id": "../x"})", "No job ../x."},
        {"cancel_job", "{}", "id is required"},
        {"render_frame", R"({"out": "f.png", "shape": "oval"})",
         "Unknown shape 'oval'. Use wide, tall or square."},
        {"export_video", R"({"out": "v.mp4", "shape": "oval"})",
         "Unknown shape 'oval'. Use wide (16:9), tall (9:16), square (1:1) or all."},
        {"export_video", R"({"out": "missing/v.mp4"})",
         "Couldn't create the file missing/v.mp4: No such file or directory."},
        {"render_frame", R"({"out": "f.txt"})",
         "Couldn't save the picture: there is no encoder for the \"txt\" format."},
    };
}

// What a call leaves: its reply, the session, the project file and the project's folder.
struct Aftermath {
    ToolResult reply;
    Project project;
    std::optional<fs::path> path;
    std::string file;
    std::vector<std::string> entries;
};

class BadArgumentsTest : public test::AgentSessionTest {
  protected:
    // The call on a session of a fresh copy of the saved three-item project, made from the
    // project's folder. Every run uses the same folder, so replies that name it compare equal.
    Aftermath run(std::string_view tool, const json& args, bool offline = false) {
        std::optional<test::ScopedEnv> search_path;
        if (offline) search_path.emplace("PATH", no_programs.string());
        fs::remove_all(folder);
        fs::create_directories(folder);
        test::write_project(file, test::three_item_project());
        SessionStart start = new_mcp_session(file);
        EXPECT_FALSE(start.read_error.has_value()) << *start.read_error;
        const test::WorkingFolder in_folder(folder);
        ToolResult reply = call_tool(start.session, tool, args);
        return {std::move(reply), std::move(start.session.project), std::move(start.session.path),
                test::read_file(file), test::folder_entries(folder)};
    }

    // The aftermath a failing call must leave: the session and the folder as they were.
    Aftermath unchanged(const std::string& answer) const {
        return {std::unexpected(answer), test::three_item_project(), file,
                *project_to_json_pretty(test::three_item_project()),
                std::vector<std::string>{"p.tavrodoc"}};
    }

    fs::path folder = work / "project";
    fs::path file = folder / "p.tavrodoc";
    fs::path no_programs = work / "no-programs";
    test::CardEngineDownloadFence card_engine_fence;
};

// The reply without the key that measures the computer.
ToolResult comparable(ToolResult reply, const BadCall& call) {
    if (reply && reply->is_object() && !call.measured.empty()) reply->erase(call.measured);
    return reply;
}

void expect_same(const Aftermath& got, const Aftermath& want, const BadCall& call) {
    const std::string label = fmt::format("{} {}", call.tool, call.args);
    EXPECT_EQ(tool_result_text(comparable(got.reply, call)),
              tool_result_text(comparable(want.reply, call)))
        << label;
    EXPECT_EQ(got.reply.has_value(), want.reply.has_value()) << label;
    EXPECT_EQ(got.project, want.project) << label;
    EXPECT_EQ(got.path, want.path) << label;
    EXPECT_EQ(got.file, want.file) << label;
    EXPECT_EQ(got.entries, want.entries) << label;
}

TEST_F(BadArgumentsTest, LeaveEverythingAsItWas) {
    for (const BadCall& call : bad_calls()) {
        const Aftermath got = run(call.tool, json::parse(call.args), call.offline);
        if (call.answer.empty()) {
            expect_same(got, run(call.tool, json::object(), call.offline), call);
        } else {
            expect_same(got, unchanged(call.answer), call);
        }
    }
}

TEST_F(BadArgumentsTest, EveryToolOfTheCatalogueHasARow) {
    std::set<std::string_view> tools;
    for (const BadCall& call : bad_calls())
        tools.insert(call.tool);
    for (const json& entry : tool_catalogue()) {
        const std::string& name = entry["name"].get_ref<const std::string&>();
        EXPECT_TRUE(tools.contains(name)) << name << " has no row";
    }
}

}  // namespace
}  // namespace tav
