#include "panels/top_bar.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/starter_project.h"
#include "tests/panels/headless_ui.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

// The top bar headless over an editor on the starter project, as the editor frame draws it.
struct TopBarRun {
    test::HeadlessUi ui{{1360, 820}};
    EditorApp app;

    TopBarRun() {
        app.project = starter_project();
        app.committed = app.project;
    }

    std::string frame() {
        return ui.rendered_texts([this] { top_bar(app, ui.ctx); });
    }

    // A click on the row's widget labelled `label`.
    void click(const char* label) {
        frame();
        test::HeadlessUi::activate(label);
        frame();
    }

    // Opens the File menu, then clicks its entry `entry`.
    void click_file_menu(const char* entry) {
        click("File");
        const std::string menu = fmt::format(
            "##Popup_{:08x}", ImGui::FindWindowByName("panel")->GetIDNoKeepAlive("file_menu"));
        ASSERT_NE(ImGui::FindWindowByName(menu.c_str()), nullptr) << "the menu is open";
        test::HeadlessUi::activate(entry, menu.c_str());
        frame();
    }
};

bool menu_open() {
    return ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
}

TEST(TopBar, DrawsTheRowAndTheStatusStripAtItsEnd) {
    TopBarRun run;
    const std::string row = run.frame();
    for (const char* text :
         {"✏ Tavrolin", "File", "Undo", "Redo", "▶ Play", "⬇ Export video", "Voice & music",
          "Templates", "Director", "Agents", "Untitled animation", "⏱ 0:"}) {
        EXPECT_NE(row.find(text), std::string::npos) << text << " in: " << row;
    }
    EXPECT_EQ(row.find("From here"), std::string::npos) << "nothing is selected";
}

TEST(TopBar, EmptyBoardGreysPlayAndExportWhileTheFileMenuStillOpensTheExportWindow) {
    TopBarRun run;
    run.app.project.elements.clear();
    run.app.committed = run.app.project;
    run.click("⬇ Export video");
    EXPECT_FALSE(run.app.export_window.open);
    run.click("▶ Play");
    EXPECT_FALSE(run.app.playing);

    run.click_file_menu("Export video…");
    EXPECT_TRUE(run.app.export_window.open);
    EXPECT_FALSE(menu_open()) << "the click closes the menu";
}

TEST(TopBar, PlayStartsFromTheBeginning) {
    TopBarRun run;
    run.app.play_time = 3.0f;
    run.click("▶ Play");
    EXPECT_TRUE(run.app.playing);
    EXPECT_EQ(run.app.play_time, 0.0f);
}

// "▶ From here" shows only for a selected item that exists, and plays from the end of the items
// before it: their move, draw and pause times.
TEST(TopBar, FromHereShowsForASelectionAndStartsAfterTheItemsBeforeIt) {
    const struct {
        std::optional<std::size_t> selection;
        bool shown;
    } cases[] = {{std::nullopt, false}, {0, true}, {2, true}, {4, true}, {5, false}};
    for (const auto& c : cases) {
        TopBarRun run;
        run.app.selection = c.selection;
        const std::string row = run.frame();
        EXPECT_EQ(row.find("▶ From here") != std::string::npos, c.shown)
            << c.selection.value_or(99);
        run.click("▶ From here");
        EXPECT_EQ(run.app.playing, c.shown) << c.selection.value_or(99);
        if (!c.shown) continue;
        float before = 0.0f;
        for (std::size_t i = 0; i < *c.selection; ++i) {
            const Element& e = run.app.project.elements[i];
            before += e.move_secs + e.draw_secs + e.pause_secs;
        }
        EXPECT_FLOAT_EQ(run.app.play_time, before) << *c.selection;
    }
}

TEST(TopBar, UndoTakesBackAnEditNotYetRecordedAndRedoPutsItBack) {
    TopBarRun run;
    const Project original = run.app.project;
    run.click("Undo");
    run.click("Redo");
    EXPECT_TRUE(run.app.undo_stack.empty()) << "both greyed with nothing to take back";
    EXPECT_TRUE(run.app.redo_stack.empty());

    run.app.project.elements[0].pos.x += 40.0f;  // as a field still being edited leaves it
    const Project edited = run.app.project;
    run.click("Undo");
    EXPECT_EQ(run.app.project, original);
    EXPECT_EQ(run.app.redo_stack.size(), 1u);
    run.click("Redo");
    EXPECT_EQ(run.app.project, edited);
    EXPECT_TRUE(run.app.redo_stack.empty());
}

// New and Open record the edit first; with changes unsaved they leave the board to the save
// question. New without changes starts a blank board at once.
TEST(TopBar, NewAndOpenAskAboutUnsavedChangesFirst) {
    for (const auto& [entry, action] :
         {std::pair{"New animation", FileAction::New}, std::pair{"Open…", FileAction::Open}}) {
        TopBarRun run;
        run.app.project.elements.pop_back();
        const Project edited = run.app.project;
        run.click_file_menu(entry);
        EXPECT_EQ(run.app.pending_action, action) << entry;
        EXPECT_TRUE(run.app.unsaved) << entry;
        EXPECT_EQ(run.app.project, edited) << entry;
        EXPECT_EQ(run.app.undo_stack.size(), 1u) << entry << ": the edit is one step";
        EXPECT_FALSE(menu_open()) << entry;
    }
    TopBarRun run;
    run.click_file_menu("New animation");
    EXPECT_FALSE(run.app.pending_action);
    EXPECT_TRUE(run.app.project.elements.empty());
    EXPECT_FALSE(run.app.path);
}

// Quit is the window's own close request, which the next frame answers.
TEST(TopBar, QuitAsksTheWindowToClose) {
    TopBarRun run;
    run.app.unsaved = true;
    run.click_file_menu("Quit");
    EXPECT_TRUE(run.ui.ctx.ask_close);
    EXPECT_FALSE(run.ui.ctx.close);
    EXPECT_FALSE(run.app.close_allowed);
    EXPECT_FALSE(run.app.pending_action) << "the close request step asks, not the menu";
}

TEST(TopBar, WindowButtonsOpenTheirWindows) {
    const struct {
        const char* label;
        bool& (*open)(EditorApp&);
    } cases[] = {
        {"🎤 Voice & music", [](EditorApp& app) -> bool& { return app.voice_music_window.open; }},
        {"📋 Templates", [](EditorApp& app) -> bool& { return app.templates_window.open; }},
        {"🎬 Director", [](EditorApp& app) -> bool& { return app.director_window.open; }},
        {"🔌 Agents", [](EditorApp& app) -> bool& { return app.agent_window.open; }},
    };
    for (const auto& c : cases) {
        TopBarRun run;
        run.app.voice_music_window.machine_report = DeviceReport{};  // no machine check starts
        run.click(c.label);
        EXPECT_TRUE(c.open(run.app)) << c.label;
        EXPECT_TRUE(run.app.tasks.empty()) << c.label;
    }
}

// Until the first report arrives, opening the voice and music window starts the machine check.
TEST(TopBar, VoiceAndMusicChecksTheMachineUntilAReportArrived) {
    const test::TempDir temp;
    const test::ScopedEnv data_home{"XDG_DATA_HOME", temp.path().string()};
    TopBarRun run;
    run.app.tasks.push_back({"Testing this computer…", "device"});  // one is running
    run.click("🎤 Voice & music");
    EXPECT_TRUE(run.app.voice_music_window.open);
    EXPECT_EQ(run.app.tasks.size(), 1u) << "a second check of the same key is refused";

    run.app.tasks.clear();
    run.click("🎤 Voice & music");
    ASSERT_EQ(run.app.tasks.size(), 1u);
    EXPECT_EQ(run.app.tasks.front().key, "device");
    // The check ends within the test, under its data folder.
    EXPECT_TRUE(run.app.task_results.rx.recv_until(std::chrono::steady_clock::now() +
                                                   std::chrono::seconds(60)));
}

}  // namespace
}  // namespace tav
