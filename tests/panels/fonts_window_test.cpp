#include "panels/fonts_window.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/starter_project.h"
#include "model/data_folder.h"
#include "panels/panel_window.h"
#include "panels/ui_look.h"
#include "render/fonts/font_manager.h"
#include "tests/panels/editor_run.h"
#include "tests/panels/floating_window_run.h"
#include "tests/panels/headless_ui.h"
#include "tests/panels/window_fixture.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

constexpr const char* fonts_window_title = "Fonts";
constexpr ImU32 fonts_row_fill = IM_COL32(253, 232, 218, 255);

// A catalogue of `count` families, "Catalogue 0000" onwards, all sans serif.
std::vector<WebFont> numbered_catalogue(int count) {
    std::vector<WebFont> fonts;
    for (int i = 0; i < count; ++i)
        fonts.push_back({fmt::format("Catalogue {:04}", i), "Sans serif"});
    return fonts;
}

// The body in the covering window of an editor-sized headless display.
struct FontsBodyRun {
    FontsBodyRun() : ui({420, 560}) { apply_editor_look(ImGui::GetStyle()); }

    void draw() {
        frame.chosen.reset();
        fonts_window_body(app, ui.ctx, category, frame);
    }
    std::string texts() {
        return ui.logged_texts([&] { draw(); });
    }
    ImGuiWindow& rows() {
        ImGuiWindow* found = find_child_window("panel", "font_rows");
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // The middle of row `k` as the list lies now.
    Vec2 row_middle(int k) {
        ImGuiWindow& list = rows();
        const float pitch = 40.0f + ImGui::GetStyle().ItemSpacing.y;
        return {list.Pos.x + list.Size.x / 2.0f,
                list.DC.CursorStartPos.y + static_cast<float>(k) * pitch + 18.0f};
    }
    // Whether a row of the list is filled as current or hovered.
    bool row_filled() {
        for (const ImDrawVert& vertex : rows().DrawList->VtxBuffer)
            if (vertex.col == fonts_row_fill) return true;
        return false;
    }

    test::HeadlessUi ui;
    EditorApp app;
    std::size_t category = 0;
    FontsFrame frame{.target = std::nullopt,
                     .current_font = std::nullopt,
                     .sample = std::string(default_font_sample),
                     .chosen = std::nullopt};
};

TEST(FontsWindowBody, TheNoteFollowsTheCatalogueStatus) {
    const struct {
        CatalogStatus status;
        std::string_view note;
    } cases[] = {
        {CatalogStatus::not_loaded, "Picking a font downloads it once, then it works offline."},
        {CatalogStatus::loading, "Loading the Google Fonts list…"},
        {CatalogStatus::ready, "Picking a font downloads it once, then it works offline."},
        {CatalogStatus::offline,
         "Google Fonts list unavailable (offline?). Recommended fonts still work when online."},
    };
    for (const auto& c : cases) {
        FontsBodyRun run;
        run.app.fonts.catalog_status = c.status;
        const std::string texts = run.texts();
        EXPECT_TRUE(test::logged_has(texts, c.note)) << texts;
    }
}

// Without a target the hint shows and no row is current; a text target's font is.
TEST(FontsWindowBody, TheHintAndTheCurrentRowFollowTheTarget) {
    FontsBodyRun run;
    const char* hint = "Select a text item on the board to apply a font.";
    EXPECT_TRUE(test::logged_has(run.texts(), hint));
    EXPECT_FALSE(run.row_filled());

    run.frame.target = 0;
    run.frame.current_font = "Typewriter";
    EXPECT_FALSE(test::logged_has(run.texts(), hint));
    EXPECT_TRUE(run.row_filled());
}

// 2,000 catalogue families after the others, 40 points and the spacing apart: scrolled to the
// end, the last one is where its place says.
TEST(FontsWindowBody, ALongListScrollsToItsLastRow) {
    FontsBodyRun run;
    run.app.fonts.catalog = numbered_catalogue(2000);
    run.app.fonts.catalog_status = CatalogStatus::ready;
    run.ui.frame([&] { run.draw(); });
    run.ui.frame([&] { run.draw(); });
    // Every row takes 40 points and the spacing.
    const std::size_t rows = 3 + RECOMMENDED_FONTS.size() + 2000;
    const float pitch = 40.0f + ImGui::GetStyle().ItemSpacing.y;
    EXPECT_NEAR(run.rows().ContentSize.y, static_cast<float>(rows) * pitch, pitch);

    ImGui::SetScrollY(&run.rows(), run.rows().ScrollMax.y);
    run.ui.frame([&] { run.draw(); });
    run.ui.frame([&] { run.draw(); });
    std::optional<std::string> chosen;
    run.ui.click(run.row_middle(static_cast<int>(rows) - 1), [&] {
        run.draw();
        if (run.frame.chosen) chosen = run.frame.chosen;
    });
    EXPECT_EQ(chosen, std::optional<std::string>("Catalogue 1999"));
}

// A family not yet drawable shows its plain name; a built-in is painted in its face instead. The
// marks tell what is happening to each.
TEST(FontsWindowBody, NamesAndMarksOfFontsNotYetDrawable) {
    FontsBodyRun run;
    run.app.fonts.pending = {"Caveat", "Kalam"};
    run.app.fonts.failed = {{"Kalam", "Google Fonts has no font called \"Kalam\"."},
                            {"Permanent Marker", "This font file can't be used."}};
    run.app.fonts.system_fonts = {{"Body Local", "/usr/share/fonts/Body Local.ttf"}};
    run.app.fonts_window.search = "a";
    const std::string texts = run.texts();
    for (const std::string_view shown :
         {"Caveat", "Downloading…", "This font file can't be used.", "Handwriting · ⬇"}) {
        EXPECT_TRUE(test::logged_has(texts, shown)) << shown;
    }
    EXPECT_FALSE(test::logged_has(texts, "no font called")) << "Downloading… comes first";
    EXPECT_FALSE(test::logged_has(texts, "Handwriting (pen)")) << "painted, not written";
    EXPECT_TRUE(test::logged_has(texts, "Built in"));

    run.category = 8;  // "On this computer"
    const std::string local = run.texts();
    EXPECT_TRUE(test::logged_has(local, "Body Local"));
    EXPECT_TRUE(test::logged_has(local, "On this computer"));
    EXPECT_FALSE(test::logged_has(local, "Caveat"));
}

TEST(FontsWindowBody, AClickOnARowChoosesItsFamily) {
    FontsBodyRun run;
    run.app.fonts_window.search = "mono";
    run.ui.frame([&] { run.draw(); });
    std::optional<std::string> chosen;
    const Vec2 second = run.row_middle(1);
    run.ui.click(second, [&] {
        run.draw();
        if (run.frame.chosen) chosen = run.frame.chosen;
    });
    EXPECT_EQ(chosen, std::optional<std::string>("JetBrains Mono"));
}

// Names with slashes, quotes, format and ID marks or control characters show as they are, on one
// line, and a click gives the family exactly.
TEST(FontsWindowBody, StrangeFamilyNamesShowAndAreChosenAsTheyAre) {
    using namespace std::string_literals;
    const std::vector<std::string> strange = {"A/B Sans",    "Quote \"Q\" 'S'", "Per %s %n cent",
                                              "Hash ## Tag", "Line\nBreak",     "Nul\0Inside"s};
    FontsBodyRun run;
    for (const std::string& family : strange)
        run.app.fonts.catalog.push_back({family, "Serif"});
    run.category = 4;  // "Serif": four recommended families, then these
    const std::string texts = run.texts();
    for (const std::string_view shown : {"A/B Sans", "Quote \"Q\" 'S'", "Per %s %n cent",
                                         "Hash ## Tag", "Line Break", "Nul Inside"}) {
        EXPECT_TRUE(test::logged_has(texts, shown)) << shown;
    }
    EXPECT_FALSE(test::logged_has(texts, "Line\nBreak"));
    for (const int k : {3, 4, 5}) {
        const std::string& family = strange[static_cast<std::size_t>(k)];
        std::optional<std::string> chosen;
        run.ui.click(run.row_middle(4 + k), [&] {
            run.draw();
            if (run.frame.chosen) chosen = run.frame.chosen;
        });
        EXPECT_EQ(chosen, std::optional<std::string>(family));
    }
}

// The window alone in an editor-sized display.
struct FontsWindowRun {
    FontsWindowRun() : ui({1360, 820}) {
        ui.covering_window = false;
        apply_editor_look(ImGui::GetStyle());
        app.fonts_window.frame.sample = default_font_sample;
    }
    void draw() { test::window_drawing(fonts_window_title)(app, ui.ctx, open); }
    std::string texts() {
        return ui.logged_texts([&] { draw(); });
    }

    test::HeadlessUi ui;
    EditorApp app;
    bool open = true;
};

// The category is kept in the window's state: closed and opened again, the window still filters
// by it.
TEST(FontsWindow, TheCategorySurvivesClosingAndReopening) {
    FontsWindowRun run;
    EXPECT_TRUE(test::logged_has(run.texts(), "Caveat"));
    run.ui.frame([&] {
        test::HeadlessUi::activate("##font_category", fonts_window_title);
        run.draw();
    });
    run.ui.frame([&] { run.draw(); });
    run.ui.frame([&] {
        test::HeadlessUi::activate("Monospace", "##Combo_00");
        run.draw();
    });
    run.ui.frame([&] { run.draw(); });
    for (int k = 0; k < 3; ++k)
        run.ui.frame([] {});  // closed
    const std::string texts = run.texts();
    EXPECT_TRUE(test::logged_has(texts, "Monospace")) << texts;
    EXPECT_TRUE(test::logged_has(texts, "Space Mono"));
    EXPECT_FALSE(test::logged_has(texts, "Caveat"));
}

// The editor on its starter project with the text item selected and the Fonts window open: the
// built-ins and two downloaded families in their faces, "Clean" current, then the recommended
// fonts.
TEST(FontsWindow, TheStarterTextItemsFonts) {
    constexpr int capture = 10;
    const test::TempDir temp;
    const test::ScopedEnv data_home{"XDG_DATA_HOME", (temp.path() / "data").string()};
    const std::filesystem::path folder = data_dir() / "fonts";
    std::filesystem::create_directories(folder);
    test::write_file(folder / "Fixture Comic.otf",
                     test::read_file("/usr/share/fonts/opentype/comic-neue/ComicNeue-Regular.otf"));
    test::write_file(folder / "Fixture Serif.otf",
                     test::read_file("/usr/share/fonts/opentype/stix/STIXGeneral-Regular.otf"));
    EditorApp app;
    app.project = starter_project();
    app.committed = app.project;
    app.selection = 0;
    app.fonts = create_font_manager([] {});
    // Picked before: both are read now and drawable from the first frame.
    ensure_font_family(app.fonts, "Fixture Comic");
    ensure_font_family(app.fonts, "Fixture Serif");
    app.fonts_window.open = true;
    test::WindowScript script;
    script.captures = {capture};
    script.last_frame = capture + 2;
    const test::WindowRun run = test::run_editor(app, script);
    ASSERT_EQ(run.exit_code, 0);
    EXPECT_TRUE(app.fonts_window.open);
    EXPECT_EQ(std::get<Text>(app.project.elements[0].kind).font, "Clean");
    test::expect_window_matches_golden("fonts-window", run.pictures.at(capture));
}

}  // namespace
}  // namespace tav
