// The top bar and its status strip in the editor's window, through the real runner (run through
// tools/with-display).
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/starter_project.h"
#include "base/channel.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/window_fixture.h"

namespace tav {
namespace {

// The starter project with its second item selected and a message just posted.
EditorApp editing_starter() {
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    app.selection = 1;
    app.status = "Added a light bulb";
    // Timed an hour into the window's input clock, which starts at 0 when it opens: the message
    // shows on every frame, however slowly a loaded machine draws them.
    app.status_time = 3600.0;
    return app;
}

WindowPicture top_bar_picture(EditorApp& app) {
    test::WindowScript script;
    script.captures = {8};
    script.last_frame = 10;
    test::WindowRun run = test::run_editor(app, script);
    EXPECT_EQ(run.exit_code, 0);
    return std::move(run.pictures.at(8));
}

TEST(TopBarWindow, EditingRowWithTheStatusStripAtItsEnd) {
    EditorApp app = editing_starter();
    test::expect_window_matches_golden("top-bar-editing", top_bar_picture(app));
}

TEST(TopBarWindow, ExportShowsItsProgressAndStopButton) {
    EditorApp app = editing_starter();
    // The batch's thread holds the sending end while it runs.
    auto outcome = make_channel<ExportOutcome>();
    app.export_run = ExportRun{.results = std::move(outcome.rx),
                               .outputs = {},
                               .project = app.project,
                               .progress = std::make_shared<ExportProgress>(),
                               .quality = 1080,
                               .kind = OutputKind::Mp4};
    ExportProgress& progress = *app.export_run->progress;
    progress.output = 1;
    progress.outputs = 2;
    progress.frame = 50;
    progress.total = 100;
    test::expect_window_matches_golden("top-bar-export", top_bar_picture(app));
}

// Where the vertices of one colour lie in a draw list, and how many there are: each glyph of a text
// is one quad of four vertices in its colour.
struct ColourSpread {
    gfx::Rect bounds{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    std::size_t vertices = 0;
};

// The vertices of `colour` in `list` that `keep` accepts.
template <typename Keep>
ColourSpread colour_spread(const ImDrawList& list, ImU32 colour, Keep keep) {
    ColourSpread spread;
    for (const ImDrawVert& v : list.VtxBuffer) {
        if (v.col != colour || !keep(v.pos)) continue;
        ++spread.vertices;
        spread.bounds.min = {std::min(spread.bounds.min.x, v.pos.x),
                             std::min(spread.bounds.min.y, v.pos.y)};
        spread.bounds.max = {std::max(spread.bounds.max.x, v.pos.x),
                             std::max(spread.bounds.max.y, v.pos.y)};
    }
    return spread;
}

std::size_t glyph_count(std::string_view text) {
    return static_cast<std::size_t>(
        std::ranges::count_if(text, [](char c) { return c != ' ' && (c & 0xC0) != 0x80; }));
}

// At the smallest window, at 1280 and at the default 1360 points wide, a long status message shows
// whole inside the top bar, never over its buttons, and the file name beside it shows too; the
// board starts below the grown bar.
TEST(TopBarWindow, ALongStatusMessageAndTheFileNameShowWholeAtEveryWidth) {
    const std::string message =
        "Couldn't save to /home/sam/Videos/quarterly plans/final cut: the folder is read-only, "
        "so nothing was written";
    const std::string_view title = "Quarterly plan";
    for (const auto& [width, height] : {std::pair{960, 600}, {1280, 820}, {1360, 820}}) {
        SCOPED_TRACE(testing::Message() << width << " × " << height);
        EditorApp app = editing_starter();
        app.path = std::filesystem::path("/home/sam/Videos") / "Quarterly plan.tav";
        app.status = message;
        test::WindowScript script;
        script.settings.width = width;
        script.settings.height = height;
        script.captures = {8};
        script.last_frame = 10;
        gfx::Rect bar_rect;
        gfx::Rect board_rect;
        float row_bottom = 0.0f;
        float buttons_right = 0.0f;
        ColourSpread green;
        ColourSpread strong;
        const test::WindowRun run = test::run_editor(app, script, {}, [&](int frame) {
            if (frame != 8) return;
            const ImGuiWindow& bar = *ImGui::FindWindowByName("top_bar");
            const ImGuiWindow& board = *ImGui::FindWindowByName("board");
            bar_rect = {{bar.Pos.x, bar.Pos.y}, {bar.Pos.x + bar.Size.x, bar.Pos.y + bar.Size.y}};
            board_rect = {{board.Pos.x, board.Pos.y},
                          {board.Pos.x + board.Size.x, board.Pos.y + board.Size.y}};
            row_bottom = bar.Pos.y + 40.0f;  // the top margin and the row
            const ImU32 button = ImGui::GetColorU32(ImGuiCol_Button);
            const auto in_row = [&](ImVec2 p) { return p.y < row_bottom; };
            buttons_right = colour_spread(*bar.DrawList, button, in_row).bounds.max.x;
            const auto strip = [&](ImVec2 p) { return p.x > buttons_right || p.y >= row_bottom; };
            green = colour_spread(*bar.DrawList, success_green, strip);
            strong = colour_spread(*bar.DrawList, text_colour(TextTone::strong), strip);
        });
        ASSERT_EQ(run.exit_code, 0);
        EXPECT_GT(buttons_right, 800.0f) << "the last button is found";
        EXPECT_EQ(green.vertices, 4 * glyph_count(message)) << "every character of the message";
        EXPECT_EQ(strong.vertices, 4 * glyph_count(title)) << "every character of the name";
        for (const ColourSpread* text : {&green, &strong}) {
            EXPECT_GE(text->bounds.min.x, bar_rect.min.x);
            EXPECT_LE(text->bounds.max.x, bar_rect.max.x);
            EXPECT_GE(text->bounds.min.y, bar_rect.min.y);
            EXPECT_LE(text->bounds.max.y, bar_rect.max.y);
        }
        EXPECT_EQ(board_rect.min.y, bar_rect.max.y);
        if (width == 960) {
            test::expect_window_matches_golden("top-bar-narrow", run.pictures.at(8));
        }
    }
}

// Clicks, as keyboard activation does, the widget `label` of the window `window`.
void activate(const char* window, const char* label) {
    ImGuiWindow* found = ImGui::FindWindowByName(window);
    ASSERT_NE(found, nullptr) << window;
    ImGui::ActivateItem(found->GetIDNoKeepAlive(ui_text(label)));
}

// File ▸ Quit: with changes the window stays and the save question comes; without, it closes.
TEST(TopBarWindow, QuitAsksAboutUnsavedChangesBeforeTheWindowCloses) {
    for (const bool changed : {true, false}) {
        EditorApp app;
        app.project = starter_project();
        app.committed = app.project;
        if (changed) app.project.elements.pop_back();
        test::WindowScript script;
        script.last_frame = 20;
        const test::WindowRun run = test::run_editor(app, script, {}, [](int frame) {
            if (frame == 3) activate("top_bar", "File");
            if (frame == 5) {
                const std::string menu =
                    fmt::format("##Popup_{:08x}",
                                ImGui::FindWindowByName("top_bar")->GetIDNoKeepAlive("file_menu"));
                activate(menu.c_str(), "Quit");
            }
        });
        ASSERT_EQ(run.exit_code, 0);
        if (changed) {
            EXPECT_EQ(run.frames, script.last_frame + 1) << "the window stays open";
            EXPECT_EQ(app.pending_action, FileAction::Quit) << "the save question is asked";
        } else {
            EXPECT_LT(run.frames, 10) << "the window closes";
            EXPECT_FALSE(app.pending_action);
        }
    }
}

}  // namespace
}  // namespace tav
