/*
 * Drives the drawing library headless: its search, category chips and tiles, and the painting of a
 * tile. The panel reports a choice through an optional slot that the caller hands in afresh for a
 * frame, while the search and category live in the app's library state and last between frames.
 * Tests that point at tiles or activate chips draw a frame first, because the list's window and
 * its place are known only after that. The painting test needs no window and reads the recorded
 * shapes instead.
 */
#include "panels/library_panel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/editor_paint_context.h"
#include "base/vec2_ops.h"
#include "gfx/recording.h"
#include "library/drawing_library.h"
#include "tests/gfx/painted_texts.h"
#include "tests/panels/headless_ui.h"

namespace tav {
namespace {

// The list's scroll area, found by its name among ImGui's windows.
ImGuiWindow* list_window() {
    // ImGui builds a child window's full name from its parent's name, the given name and an ID, so
    // the search is for a part of the name.
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::string_view(window->Name).find("library_list") != std::string_view::npos)
            return window;
    return nullptr;
}

// One library panel with its app state, kept over several frames so that presses, drags and
// releases can be played out one frame at a time.
struct Library {
    test::HeadlessUi ui{{222, 700}};
    EditorApp app;
    std::vector<std::string> chosen;  // every name the slot held, frame by frame

    void frame(Vec2 pointer, bool down) {
        ui.frame(pointer, down, [this] {
            // The slot starts empty in each frame, so a choice reported in two frames would stand
            // twice in `chosen`.
            std::optional<std::string> slot;
            drawing_library_part(app, ui.ctx, slot);
            if (slot) chosen.push_back(*slot);
        });
    }
    // The middle of tile k (0 or 1: the first row) as the list lies now.
    Vec2 tile_centre(int k) {
        const ImGuiWindow* list = list_window();
        EXPECT_NE(list, nullptr);
        if (list == nullptr) return {};
        // Neighbouring tiles lie one tile width plus a gap of 8 apart, so k = 1 moves the first
        // tile's centre right by drawing_tile_size.x + 8.
        return Vec2{list->Pos.x, list->Pos.y} + drawing_tile_size / 2.0f +
               Vec2{static_cast<float>(k) * (drawing_tile_size.x + 8.0f), 0.0f};
    }
};

TEST(LibraryPanel, AClickOnATileChoosesItsDrawingOnceAndADragChoosesNothing) {
    Library library;
    // The first frame creates the list window that tile_centre looks up.
    library.frame(test::HeadlessPanels::away, false);
    const Vec2 first = library.tile_centre(0);
    const Vec2 second = library.tile_centre(1);
    library.frame(first, false);
    library.frame(first, true);
    EXPECT_TRUE(library.chosen.empty()) << "a press alone chooses nothing";
    // The release makes the choice; the two frames after it would catch a second report of the
    // same click.
    library.frame(first, false);
    library.frame(first, false);
    library.frame(test::HeadlessPanels::away, false);
    EXPECT_EQ(library.chosen, std::vector<std::string>{std::string(drawing_library()[0].name)});

    // Pressed, dragged away and back, released on the tile; pressed and dragged to the next.
    library.chosen.clear();
    // This drag strays 20 to the left and then returns, so press and release lie on the same point
    // and only the way between tells it from a click.
    library.frame(second, true);
    for (float dx = 2; dx <= 20; dx += 2)
        library.frame(second + Vec2{-dx, 0}, true);
    library.frame(second, true);
    library.frame(second, false);
    // This one is pressed on the first tile and released on the second, and neither of them may be
    // chosen.
    library.frame(first, true);
    for (float dx = 4; dx <= 100; dx += 4)
        library.frame(first + Vec2{dx, 0}, true);
    library.frame(second, false);
    library.frame(second, false);
    EXPECT_TRUE(library.chosen.empty());
}

TEST(LibraryPanel, ShowsTheCatalogueSizeAndTheTipAndSaysWhenNothingMatches) {
    Library library;
    const auto texts = [&] {
        return library.ui.rendered_texts([&] {
            std::optional<std::string> slot;
            drawing_library_part(library.app, library.ui.ctx, slot);
        });
    };
    // The count is written out here, so this text has to follow when the number the panel shows
    // changes.
    const std::string all = texts();
    EXPECT_NE(all.find("Search 108 drawings"), std::string::npos) << all;
    EXPECT_EQ(all.find("No drawings match."), std::string::npos);
    EXPECT_NE(all.find("Tip: drag pictures or music files straight onto the window."),
              std::string::npos);

    // The search is set in the state the panel reads, with no typing, and takes effect in the next
    // frame drawn.
    library.app.library_state.search = "no such drawing";
    const std::string none = texts();
    const std::size_t empty = none.find("No drawings match.");
    ASSERT_NE(empty, std::string::npos) << none;
    EXPECT_GT(none.find("Tip: drag pictures"), empty);
}

TEST(LibraryPanel, AChipChoosesItsCategoryAndTheChosenOneStays) {
    Library library;
    library.frame(test::HeadlessPanels::away, false);
    // Tech comes twice to show that activating the chosen chip again does not switch it off.
    for (const char* name : {"Tech", "Tech", "All", "Marks"}) {
        test::HeadlessUi::activate(name);
        library.frame(test::HeadlessPanels::away, false);
        library.frame(test::HeadlessPanels::away, false);
        EXPECT_EQ(library.app.library_state.category, name);
    }
}

// The board colour goes to the tile and the ink to the preview as separate arguments, so the cases
// pair them: light ink for the dark board, dark ink for the two light ones.
TEST(LibraryPanel, ATilePaintsTheDrawingInTheBoardsInkOnASwatchUnlessTheBoardIsWhite) {
    FontContext fonts = build_font_context({});
    const PaintContext context = editor_paint_context(fonts, nullptr, 1.0f, false, Motion::Lively);
    const gfx::Rect tile{{20, 30}, {112, 114}};
    // The preview is the tile less 14 at the left and right, 6 at the top and 22 at the bottom,
    // where the name goes.
    const gfx::Rect preview{{34, 36}, {98, 92}};
    // Gathers the colours of mesh vertices and circle fills, the two kinds of shape searched here
    // for the ink and the bulb's fill.
    const auto colours = [](const gfx::Painter& painter) {
        std::vector<gfx::Color32> found;
        for (const gfx::Mesh& mesh : gfx::shapes_of<gfx::Mesh>(painter))
            for (const gfx::Vertex& v : mesh.vertices)
                found.push_back(v.color);
        for (const gfx::CircleShape& circle : gfx::shapes_of<gfx::CircleShape>(painter))
            found.push_back(circle.fill);
        return found;
    };
    struct Case {
        Rgb board;
        bool hovered;
        Rgb ink;
        std::optional<gfx::Color32> swatch;
    };
    const Rgb dark_ink{34, 34, 40};
    const Rgb light_ink{245, 245, 240};
    // The last board is one step of blue away from white and still gets a swatch, so only exact
    // white goes without.
    for (const Case& c :
         {Case{{30, 30, 30}, false, light_ink, gfx::premultiplied(30, 30, 30, 255)},
          Case{{255, 255, 255}, true, dark_ink, std::nullopt},
          Case{{255, 255, 254}, false, dark_ink, gfx::premultiplied(255, 255, 254, 255)}}) {
        SCOPED_TRACE(testing::Message()
                     << int(c.board.r) << "," << int(c.board.g) << "," << int(c.board.b));
        gfx::Painter painter(tile, 1.0f);
        paint_drawing_tile(painter, fonts, tile, "Light bulb", c.board, c.hovered);
        Element item;
        paint_drawing_preview(painter, context, tile, "Light bulb", c.ink, item);
        const auto rects = gfx::shapes_of<gfx::RectShape>(painter);
        // The tile's card is one rectangle and the swatch a second, so the drawing itself must add
        // none.
        ASSERT_EQ(rects.size(), c.swatch ? 2u : 1u);
        EXPECT_EQ(rects[0].rect, tile);
        EXPECT_EQ(rects[0].corner_radius, 8.0f);
        EXPECT_EQ(rects[0].fill, c.hovered ? gfx::premultiplied(253, 232, 218, 255) : gfx::white);
        EXPECT_EQ(rects[0].stroke,
                  (gfx::Stroke{1.0f, c.hovered ? gfx::premultiplied(232, 112, 46, 255)
                                               : gfx::premultiplied(215, 215, 215, 255)}));
        if (c.swatch) {
            EXPECT_EQ(rects[1].rect, preview);
            EXPECT_EQ(rects[1].corner_radius, 4.0f);
            EXPECT_EQ(rects[1].fill, *c.swatch);
        }
        const auto painted = colours(painter);
        const gfx::Color32 ink = gfx::premultiplied(c.ink.r, c.ink.g, c.ink.b, 255);
        // The ink that was not asked for must not turn up, which shows that the preview takes its
        // ink from the argument.
        const gfx::Color32 other = c.ink == light_ink ? gfx::premultiplied(34, 34, 40, 255)
                                                      : gfx::premultiplied(245, 245, 240, 255);
        EXPECT_NE(std::ranges::count(painted, ink), 0);
        EXPECT_EQ(std::ranges::count(painted, other), 0);
        EXPECT_NE(std::ranges::count(painted, gfx::premultiplied(255, 196, 61, 255)), 0)
            << "the bulb's fill";

        const auto texts = gfx::shapes_of<gfx::TextShape>(painter);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(gfx::test::painted_texts(painter)[0], U"Light bulb");
        EXPECT_EQ(texts[0].tint, gfx::premultiplied(70, 70, 70, 255));
        const Vec2 size = texts[0].galley->size;
        // The name is centred in the strip under the preview: (20 + 112) / 2 = 66 across and (92 +
        // 114) / 2 = 103 down.
        EXPECT_FLOAT_EQ(texts[0].pos.x + size.x / 2, 66.0f);
        EXPECT_FLOAT_EQ(texts[0].pos.y + size.y / 2, 103.0f);
    }
}

}  // namespace
}  // namespace tav
