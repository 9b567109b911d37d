/*
 * Covers three small parts of the editor's window: how long a status message shows, how the title
 * is made from the file's path, and how the panels divide the window. The results depend only on
 * the editor's state and on the time or size passed in, so the tests need neither a real clock nor
 * a window.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/editing_layout.h"
#include "app/status_message.h"
#include "app/window_title.h"
#include "tests/app/editor_fixture.h"

namespace tav {
namespace {

TEST(StatusMessage, ShownForLessThanFiveSecondsOfInputTime) {
    test::EditorFixture f;
    EXPECT_FALSE(shown_status(*f.app, 0));
    set_status_message(*f.app, f.next_frame(10.0), "Saved intro.tavrodoc");
    EXPECT_EQ(shown_status(*f.app, 14.9), "Saved intro.tavrodoc");
    EXPECT_FALSE(shown_status(*f.app, 15.0));
    EXPECT_EQ(f.app->status, "Saved intro.tavrodoc");  // still stored

    // A new message replaces the old one and restarts its time; both forms alike.
    const std::string borrowed = "borrowed";
    set_status_message(*f.app, f.next_frame(20.0), borrowed);
    EXPECT_EQ(shown_status(*f.app, 24.0), "borrowed");
    // Time 25.5 is 4.5 seconds after this message but 5.5 after the previous one, so it shows only
    // if the time was restarted.
    set_status_message(*f.app, f.next_frame(21.0), std::string("owned"));
    EXPECT_EQ(shown_status(*f.app, 25.5), "owned");
}

TEST(WindowTitle, NamesTheFileWithoutItsLastExtension) {
    struct Case {
        const char* path;
        bool unsaved;
        const char* title;
    };
    // A name that only begins with a dot is kept whole, and a path ending in a slash has no file
    // name, so it counts as untitled. The lone byte E9 is not valid UTF-8 and becomes the
    // replacement character.
    const Case cases[] = {
        {nullptr, false, "Untitled animation"},
        {nullptr, true, "Untitled animation \u2022"},
        {"/films/intro.tavrodoc", true, "intro \u2022"},
        {"/films/archive.tar.tavrodoc", false, "archive.tar"},
        {"/films/.tavrodoc", false, ".tavrodoc"},
        {"/films/notes", false, "notes"},
        {"/films/..", false, ".."},
        {"/films/", false, "Untitled animation"},
        {"/films/caf\xe9.tavrodoc", false, "caf\uFFFD"},
    };
    for (const Case& c : cases) {
        EditorApp app;
        if (c.path) app.path = c.path;
        app.unsaved = c.unsaved;
        EXPECT_EQ(window_title(app), c.title) << (c.path ? c.path : "none");
    }
    EditorApp app;
    app.path = "/films/intro.tavrodoc";
    app.unsaved = true;
    EXPECT_EQ(full_window_title(app), "intro \u2022 \u00b7 Tavrolin");
}

TEST(EditingLayout, TopAndBottomSpanTheWidthSidesFillBetweenBoardTakesTheRest) {
    const auto rects = editing_layout({1360, 820});
    // Panels are looked up by their enum value, so the order of the enum and of the returned
    // rectangles must agree.
    auto at = [&](EditingPanel p) { return rects[static_cast<std::size_t>(p)]; };
    EXPECT_EQ(at(EditingPanel::top_bar), (gfx::Rect{{0, 0}, {1360, 46}}));
    EXPECT_EQ(at(EditingPanel::timeline), (gfx::Rect{{0, 670}, {1360, 820}}));
    EXPECT_EQ(at(EditingPanel::add_panel), (gfx::Rect{{0, 46}, {222, 670}}));
    EXPECT_EQ(at(EditingPanel::inspector), (gfx::Rect{{1088, 46}, {1360, 670}}));
    // The board gets what is left: 1360 less 222 and 272 is 866 wide, and 820 less 46 and 150 is
    // 624 high.
    EXPECT_EQ(at(EditingPanel::board), (gfx::Rect{{222, 46}, {1088, 670}}));

    // Too small a window squeezes the later panels to nothing, never inside out.
    for (const gfx::Rect& r : editing_layout({300, 100})) {
        EXPECT_GE(r.width(), 0.0f);
        EXPECT_GE(r.height(), 0.0f);
    }

    // The player's bar is 54 high under the presentation.
    const PlayingLayout playing = playing_layout({1360, 820});
    EXPECT_EQ(playing.bar, (gfx::Rect{{0, 766}, {1360, 820}}));
    EXPECT_EQ(playing.presentation, (gfx::Rect{{0, 0}, {1360, 766}}));

    // Every panel keeps an identifier of its own.
    for (std::size_t i = 0; i < editing_panels.size(); ++i) {
        // Stopping at i compares each pair once and never a panel with itself.
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_NE(editing_panels[i].id, editing_panels[j].id);
    }
}

}  // namespace
}  // namespace tav
