/*
 * Checks how a horizontal pointer position turns into a place in the item list, and what a drop or
 * a jump then does to the editor's state. Block rectangles go in, timeline_place counts the
 * centres the pointer has reached, and finish_timeline_drag uses such blocks to reorder
 * project.elements, move the selection and clear timeline_drag. The fixture supplies an app with
 * five items, ids 1 to 5, so a test reads the new order straight from the ids. The last test
 * follows the view instead: camera, fitted flag and text section after jump_to_item.
 */
#include "app/timeline_order.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/views.h"
#include "render/element_size.h"
#include "tests/app/editor_fixture.h"

namespace tav {
namespace {

// Five blocks 124 wide, 8 apart, from x = 10: centres at 72, 204, 336, 468, 600.
std::vector<gfx::Rect> five_blocks() {
    std::vector<gfx::Rect> blocks;
    for (int i = 0; i < 5; ++i) {
        const float left = 10.0f + static_cast<float>(i) * 132.0f;
        blocks.push_back({{left, 20.0f}, {left + 124.0f, 120.0f}});
    }
    return blocks;
}

std::vector<uint64_t> ids(const EditorApp& app) {
    std::vector<uint64_t> out;
    for (const Element& e : app.project.elements)
        out.push_back(e.id);
    return out;
}

TEST(TimelineOrder, LandsBeforeTheFirstBlockWhoseCentreIsRightOfThePointer) {
    const auto blocks = five_blocks();
    struct Case {
        float x;
        std::size_t place;
        std::optional<float> marker;
    };
    // A centre counts as passed once the pointer is on it: 71.9 gives place 0, 72 gives place 1.
    // The marker stands 4 outside a block's edge, in the middle of the 8 wide gap, so place 1
    // gives 142 - 4 = 138 and place 5, past the last right edge at 662, gives 666.
    for (const Case& c : {Case{-50, 0, 6}, Case{71.9f, 0, 6}, Case{72, 1, 138}, Case{205, 2, 270},
                          Case{599.9f, 4, 534}, Case{600, 5, 666}, Case{2000, 5, 666}}) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(timeline_place(blocks, c.x), c.place);
        EXPECT_EQ(timeline_marker_x(blocks, c.x), c.marker);
    }
    EXPECT_EQ(timeline_place({}, 10), 0u);
    EXPECT_EQ(timeline_marker_x({}, 10), std::nullopt);
}

TEST(TimelineOrder, ADropMovesTheItemByThePointersXAndTheSelectionFollows) {
    const auto blocks = five_blocks();
    struct Case {
        std::string name;
        std::size_t dragged;
        std::optional<Vec2> pointer;
        std::vector<uint64_t> order;  // the starter's ids 1..5 after the drop
        std::optional<std::size_t> selection;
    };
    const std::vector<uint64_t> unmoved{1, 2, 3, 4, 5};
    // Places are counted with the dragged block still in the row, so one is taken off when it
    // moves right: index 2 dropped at 469 has passed four centres and ends at 4 - 1 = 3, while 467
    // passes three and stays at 2.
    const Case cases[] = {
        {"on its own place", 2, Vec2{336, 70}, unmoved, 2},
        {"just right of its own centre", 2, Vec2{340, 70}, unmoved, 2},
        {"just left of its own centre", 2, Vec2{330, 70}, unmoved, 2},
        {"before the next block's centre", 2, Vec2{467, 70}, unmoved, 2},
        {"past the next block's centre", 2, Vec2{469, 70}, {1, 2, 4, 3, 5}, 3},
        {"left of the first centre", 3, Vec2{30, 70}, {4, 1, 2, 3, 5}, 0},
        {"left of the window", 3, Vec2{-400, 70}, {4, 1, 2, 3, 5}, 0},
        {"between the first two centres", 3, Vec2{100, 70}, {1, 4, 2, 3, 5}, 1},
        {"right of the last centre", 1, Vec2{601, 70}, {1, 3, 4, 5, 2}, 4},
        {"over the end block", 0, Vec2{750, 70}, {2, 3, 4, 5, 1}, 4},
        {"far above the strip", 4, Vec2{100, -500}, {1, 5, 2, 3, 4}, 1},
        {"below the strip", 0, Vec2{250, 900}, {2, 1, 3, 4, 5}, 1},
        {"no pointer", 3, std::nullopt, unmoved, 2},
        {"the dragged item gone", 7, Vec2{30, 70}, unmoved, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EditorFixture f;
        EditorApp& app = *f.app;
        // Selected whatever is dragged: a refused drop must leave 2 here, while a real one selects
        // the moved item's new index.
        app.selection = 2;
        app.timeline_drag = c.dragged;
        finish_timeline_drag(app, blocks, c.pointer);
        EXPECT_EQ(app.timeline_drag, std::nullopt);
        EXPECT_EQ(ids(app), c.order);
        EXPECT_EQ(app.selection, c.selection);
    }
}

TEST(TimelineOrder, ADropWithoutADragOrAfterTheListShrankMovesNothingPastTheEnd) {
    test::EditorFixture f;
    EditorApp& app = *f.app;
    finish_timeline_drag(app, five_blocks(), Vec2{30, 70});
    EXPECT_EQ(ids(app), (std::vector<uint64_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(app.selection, std::nullopt);

    // Blocks drawn for five items, three left: a drop past the end goes to the last place.
    app.project.elements.resize(3);
    app.timeline_drag = 0;
    // 650 passes the five drawn centres, which gives place 5 and index 4 once the item is taken
    // out; with three items left that is held to index 2.
    finish_timeline_drag(app, five_blocks(), Vec2{650, 70});
    EXPECT_EQ(ids(app), (std::vector<uint64_t>{2, 3, 1}));
    EXPECT_EQ(app.selection, std::optional<std::size_t>(2));
}

TEST(TimelineOrder, AJumpTakesTheItemsOwnCameraOrFitsTheItem) {
    test::EditorFixture f;
    EditorApp& app = *f.app;
    const ItemMeasure measure = item_measure(f.fonts);
    const Camera own{{123.5f, -45.25f}, 2.75f};
    app.project.elements[3].camera = own;
    // Cleared so that the jump itself has to set it.
    app.view_fitted = false;

    jump_to_item(app, 3, measure);
    EXPECT_EQ(app.view_centre, own.center);
    EXPECT_EQ(app.view_zoom, own.zoom);
    EXPECT_TRUE(app.view_fitted) << "the board's first fit must not replace the jump";
    EXPECT_FALSE(app.open_content_section) << "the rocket is no text";

    const Camera fitted = element_view(app.project, 1, measure);
    jump_to_item(app, 1, measure);
    EXPECT_EQ(app.view_centre, fitted.center);
    EXPECT_EQ(app.view_zoom, fitted.zoom);
    EXPECT_NE(fitted.center, own.center);
    EXPECT_FALSE(app.open_content_section);

    jump_to_item(app, 4, measure);  // "Start small. Launch fast."
    EXPECT_TRUE(app.open_content_section);

    // Put back to false, since the jump to the text item left it true; index 5 is one past the
    // last item and must change nothing.
    app.open_content_section = false;
    const Vec2 before = app.view_centre;
    jump_to_item(app, 5, measure);
    EXPECT_EQ(app.view_centre, before);
    EXPECT_FALSE(app.open_content_section);
}

}  // namespace
}  // namespace tav
