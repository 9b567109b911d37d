/*
 * Tests how the editor's board is fitted, zoomed, handled with the pointer and painted, all
 * without a window. Board holds the state that lasts between frames and lends it out by reference
 * through BoardEdit, so a test passes in made-up BoardInput values, one call per frame, and then
 * reads the project, selection, view and drag. A gesture is a drag_start followed by drag_to with
 * the same press position, since the kind of drag is chosen at the start and kept in Board::drag.
 * The paint tests look through the shapes a Painter recorded, or rasterise them and read pixels.
 */
#include "app/board_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>

#include "app/board_geometry.h"
#include "app/board_paint.h"
#include "app/board_zoom.h"
#include "app/edit_history.h"
#include "app/editor_app.h"
#include "base/vec2_ops.h"
#include "board/prepare_textures.h"
#include "gfx/png.h"
#include "gfx/recording.h"
#include "model/shot_fit.h"
#include "model/views.h"
#include "raster/painter_raster.h"
#include "render/element_size.h"
#include "tests/gfx/painted_texts.h"
#include "tests/platform/build_tree.h"

namespace tav {
namespace {

// A 1920 × 1080 view at zoom 1 around (0, 0): one point per board unit, the board's origin at
// (960, 540).
constexpr gfx::Rect full_view{{0.0f, 0.0f}, {1920.0f, 1080.0f}};
constexpr Vec2 origin{960.0f, 540.0f};

// Many numbers below come from the light bulb's box, 220 × 220 units at scale 1: its edges lie 110
// from the centre, and the selection's outline 4 further, at 114.
Element drawing_at(Vec2 pos, float scale = 1.0f, float rotation = 0.0f) {
    Element e;
    e.kind = Drawing{"Light bulb"};
    e.pos = pos;
    e.scale = scale;
    e.rotation = rotation;
    return e;
}

Element text_at(Vec2 pos, std::string text) {
    Element e;
    e.kind = Text{std::move(text), 64.0f, "Clean"};
    e.pos = pos;
    return e;
}

// The editor's board state, with the fonts and textures of this thread.
struct Board {
    Project project;
    // An index into project.elements. It may lie past the end, which counts as nothing selected.
    std::optional<std::size_t> selection;
    Vec2 centre;
    float zoom = 1.0f;
    // While this is false, board_view fits the view to the board and sets it; while it is true,
    // centre and zoom are left as they stand.
    bool fitted = true;
    std::optional<BoardDrag> drag;
    bool open_content = false;
    FontContext fonts = build_font_context({});
    gfx::Textures store;
    BoardTextures textures;
    // Initialised from fonts and store, which therefore have to be declared before it.
    GuiContext gui{.fonts = fonts, .textures = store, .repaint = {}};
    KeptBoardItems kept;

    BoardEdit edit() {
        // The values follow the order of BoardEdit's fields. They are bound as references, so what
        // the board code changes lands in this struct.
        return {project, selection, centre, zoom, fitted, drag, open_content, kept};
    }
    BoardViewport view(gfx::Rect rect = full_view) {
        return make_board_viewport(rect, centre, zoom, project.shape);
    }
    BoardCursor pointer(const BoardInput& input) {
        // Built anew from centre and zoom for each call, so a call sees the pan or zoom that the
        // one before it left behind.
        BoardViewport v = view(input.rect);
        return run_board_pointer(edit(), v, input, fonts);
    }
};

// The first frame of a drag: the pointer is still at the press, so the drag is chosen but nothing
// has moved yet.
BoardInput drag_start(Vec2 at, PointerButton button = PointerButton::primary, bool shift = false) {
    return {.rect = full_view,
            .hovered = true,
            .pointer = at,
            .press_pos = at,
            .drag_started = true,
            .dragging = true,
            .drag_button = button,
            .shift = shift};
}

// A later frame of the same drag. from has to be the position given to drag_start, because moves
// are measured from the press. Only panning needs delta, the way since the last frame; the other
// drags are tested with it at zero.
BoardInput drag_to(Vec2 from, Vec2 at, Vec2 delta = {}, bool shift = false) {
    return {.rect = full_view,
            .hovered = true,
            .pointer = at,
            .press_pos = from,
            .pointer_delta = delta,
            .dragging = true,
            .shift = shift};
}

BoardInput click_at(Vec2 at, bool double_click = false) {
    return {.rect = full_view,
            .hovered = true,
            .pointer = at,
            .press_pos = at,
            .clicked = true,
            .double_clicked = double_click};
}

// The fit shows every item and the first shot's frame, their box filling 92 % of the view along
// its tighter side, in every shape; an empty board shows a whole frame.
TEST(BoardZoom, FitFillsNinetyTwoPercentOfTheTighterSide) {
    struct Case {
        Shape shape;
        gfx::Rect rect;
        bool empty;
    };
    for (const Case& c : {Case{Shape::Wide, {{0, 0}, {1000, 800}}, false},
                          Case{Shape::Wide, {{50, 20}, {1450, 520}}, false},
                          Case{Shape::Tall, {{0, 0}, {900, 700}}, false},
                          Case{Shape::Square, {{0, 0}, {900, 700}}, false},
                          Case{Shape::Tall, {{0, 0}, {900, 700}}, true}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.shape) << ", " << c.rect.width()
                                        << " × " << c.rect.height() << (c.empty ? ", empty" : ""));
        Board b;
        b.project.shape = c.shape;
        if (!c.empty) {
            // The drawings reach from x = -665 (-500 - 1.5 × 110) to 2710, so the fit has to take
            // in far more than the first shot's surroundings.
            b.project.elements = {drawing_at({300, -200}), drawing_at({-500, 250}, 1.5f),
                                  drawing_at({2600, 300})};
        }
        b.fitted = false;
        // Items are measured with the board's own fonts, so the boxes expected here and the ones
        // the fit uses agree.
        const ItemMeasure measure = item_measure(b.fonts);
        fit_board_view(b.project, measure, c.rect, b.centre, b.zoom, b.fitted);
        EXPECT_TRUE(b.fitted);
        // The expected region is put together step by step: the frame of the first shot, or of a
        // camera at (0, 0) with zoom 1 on an empty board, then the box of each item.
        BoardRect shown = frame_box(
            c.shape, c.empty ? Camera{{0, 0}, 1.0f} : element_view(b.project, 0, measure));
        for (const Element& item : b.project.elements)
            shown = united(shown, item_box(item, measure(item)));
        EXPECT_EQ(fit_region(b.project, measure), shown);
        const BoardViewport view = make_board_viewport(c.rect, b.centre, b.zoom, c.shape);
        const Vec2 top_left = board_to_screen(view, {shown.min_x, shown.min_y});
        const Vec2 bottom_right = board_to_screen(view, {shown.max_x, shown.max_y});
        EXPECT_NEAR((top_left.x + bottom_right.x) / 2.0f, rect_centre(c.rect).x, 1e-2f);
        EXPECT_NEAR((top_left.y + bottom_right.y) / 2.0f, rect_centre(c.rect).y, 1e-2f);
        // The tighter side is the one with the larger share. That share has to be 0.92; the other
        // may be anything below it.
        const float share = std::fmax((bottom_right.x - top_left.x) / c.rect.width(),
                                      (bottom_right.y - top_left.y) / c.rect.height());
        EXPECT_NEAR(share, 0.92f, 1e-4f);
    }
}

TEST(BoardZoom, WheelKeepsThePointedBoardPointAndClamps) {
    struct Case {
        float zoom;
        float scroll;
        float expected;
    };
    const Vec2 pointer{1500.0f, 200.0f};
    // A scroll of s multiplies the zoom by exp(0.0018 s), so 100 gives exp(0.18). The last two
    // cases run into the bounds: 7.9 × exp(0.9) is about 19.4 and stops at 8, while 0.05 ×
    // exp(-0.9) is about 0.02 and stops at 0.04.
    for (const Case& c :
         {Case{1.0f, 100.0f, std::exp(0.18f)}, Case{1.0f, -300.0f, std::exp(-0.54f)},
          Case{7.9f, 500.0f, 8.0f}, Case{0.05f, -500.0f, 0.04f}}) {
        Board b;
        b.zoom = c.zoom;
        b.centre = {120.0f, -40.0f};
        const Vec2 before = screen_to_board(b.view(), pointer);
        // The factor of 1 leaves the scroll as the only cause of the zoom.
        wheel_zoom(full_view, 1920.0f, 1.0f, c.scroll, pointer, b.centre, b.zoom);
        EXPECT_NEAR(b.zoom, c.expected, 1e-5f * c.expected);
        const Vec2 after = screen_to_board(b.view(), pointer);
        EXPECT_NEAR(after.x, before.x, 0.01f);
        EXPECT_NEAR(after.y, before.y, 0.01f);
    }
    // At a bound, zooming further changes nothing at all.
    for (const auto& [zoom, scroll] : {std::pair{8.0f, 200.0f}, std::pair{0.04f, -200.0f}}) {
        // The centre has to stay as well: if it still shifted towards the pointer, the board would
        // creep with each turn of the wheel.
        Board b;
        b.zoom = zoom;
        b.centre = {3.0f, 4.0f};
        wheel_zoom(full_view, 1920.0f, 1.0f, scroll, {100.0f, 100.0f}, b.centre, b.zoom);
        EXPECT_EQ(b.zoom, zoom);
        EXPECT_EQ(b.centre, (Vec2{3.0f, 4.0f}));
    }
}

TEST(BoardZoom, AFactorWithinATenThousandthChangesNothing) {
    Board b;
    b.centre = {10.0f, 20.0f};
    // The first call passes the tiny change as a factor, the second as a scroll: exp(0.0018 ×
    // 0.05) is about 1.00009 too.
    wheel_zoom(full_view, 1920.0f, 1.00009f, 0.0f, {0.0f, 0.0f}, b.centre, b.zoom);
    wheel_zoom(full_view, 1920.0f, 1.0f, 0.05f, {0.0f, 0.0f}, b.centre, b.zoom);
    EXPECT_EQ(b.zoom, 1.0f);
    EXPECT_EQ(b.centre, (Vec2{10.0f, 20.0f}));
    // Through the whole view too, with the pointer over it.
    BoardInput input = click_at({100.0f, 100.0f});
    // Without the click this is a plain hover. The view counts as fitted already, so no fit can
    // change the zoom either.
    input.clicked = false;
    input.zoom_factor = 0.99995f;
    gfx::Painter painter(full_view, 1.0f);
    board_view(b.edit(), input, b.textures, b.gui, painter);
    EXPECT_EQ(b.zoom, 1.0f);
}

TEST(BoardZoom, BarRequestsClampAndRefit) {
    float zoom = 8.0f;
    bool fitted = true;
    // 8 × 1.25 would be 10, so the upper bound holds it at 8.
    apply_zoom_request(1.25f, false, zoom, fitted);
    EXPECT_EQ(zoom, 8.0f);
    zoom = 0.05f;
    // 0.05 × 0.8 lands on the lower bound of 0.04. The true asks for a new fit, which is requested
    // by clearing fitted.
    apply_zoom_request(0.8f, true, zoom, fitted);
    EXPECT_FLOAT_EQ(zoom, 0.04f);
    EXPECT_FALSE(fitted);
}

TEST(BoardPaint, DotsSpreadWithZoomAndFollowTheBoardsLuminance) {
    // The step starts at 40 units and doubles until the dots are far enough apart on the screen:
    // 40 × 0.45 = 18 points will do, 40 × 0.44 = 17.6 won't. At 0.2 it takes two doublings, from 8
    // over 16 to 32 points. No doubling would spread the dots at scale 0, so the step is 0 there.
    for (const auto& [scale, step] :
         {std::pair{1.0f, 40.0f}, std::pair{0.45f, 40.0f}, std::pair{0.44f, 80.0f},
          std::pair{0.2f, 160.0f}, std::pair{0.0f, 0.0f}}) {
        EXPECT_EQ(dot_step(scale), step) << scale;
    }
    EXPECT_EQ(dot_step(std::nanf("")), 0.0f);
    EXPECT_EQ(dot_colour({255, 255, 255}), dots_on_light);
    // These two sit on either side of the threshold: a grey of exactly 128 counts as dark, and one
    // more step of red makes it light.
    EXPECT_EQ(dot_colour({129, 128, 128}), dots_on_light);
    EXPECT_EQ(dot_colour({128, 128, 128}), dots_on_dark);
    EXPECT_EQ(dot_colour({30, 40, 35}), dots_on_dark);
}

TEST(BoardPointer, HitsWithinSixPointsAndPansFromSeven) {
    // The 220-unit light bulb's right edge lies 110 points right of the origin.
    for (const auto& [outside, moves] : {std::pair{6.0f, true}, std::pair{7.0f, false}}) {
        Board b;
        b.project.elements = {drawing_at({0.0f, 0.0f})};
        b.pointer(drag_start(origin + Vec2{110.0f + outside, 0.0f}));
        ASSERT_TRUE(b.drag);
        EXPECT_EQ(std::holds_alternative<MoveDrag>(*b.drag), moves) << outside;
        EXPECT_EQ(b.selection.has_value(), moves);
    }
}

TEST(BoardPointer, HitTestPicksTheTopmostTurnedBox) {
    Board b;
    // The first two boxes overlap from x = 40 to 110. The third, turned by 45°, is a diamond with
    // its corners 110 × √2 = 155.6 from its centre: (750, 0) lies 150 to the right and inside,
    // though an upright box would end at 710. (700, 100) is in the upright box's corner but well
    // outside the diamond.
    b.project.elements = {drawing_at({0.0f, 0.0f}), drawing_at({150.0f, 0.0f}),
                          drawing_at({600.0f, 0.0f}, 1.0f, 45.0f)};
    const BoardViewport v = b.view();
    struct Case {
        Vec2 board_point;
        std::optional<std::size_t> hit;
    };
    for (const Case& c : {Case{{60.0f, 0.0f}, 1},  // the overlap: the later item
                          Case{{-60.0f, 0.0f}, 0},
                          Case{{700.0f, 100.0f}, std::nullopt},  // corner of the upright box only
                          Case{{750.0f, 0.0f}, 2},               // inside the turned box only
                          Case{{300.0f, 300.0f}, std::nullopt}}) {
        EXPECT_EQ(hit_item(b.project.elements, b.fonts, v, board_to_screen(v, c.board_point)),
                  c.hit)
            << c.board_point.x << ", " << c.board_point.y;
    }
}

TEST(BoardPointer, AnchorHandleBeatsRotationHandleBeatsScaleHandleBeatsItems) {
    // A selected item 64 points tall at the origin: its rotation handle lies 64 points above its
    // centre (32 + 4 + 28), its scale handle at (36, 36); a second item covers both handles. The
    // anchor's handle lies at least 34 points beyond the anchor, away from the centre, and 16
    // points outside the grown box: from an anchor at (20, 200 / 13) points, at (52, 40).
    const float scale = 64.0f / 220.0f;
    // Lying 34 points beyond this anchor would put the handle at about x = 47, too close to the
    // box. Clearing the box needs 36 + 16 = 52, so the handle moves out to 2.6 times the anchor's
    // offset.
    const Vec2 beside{0.5f + 20.0f / 64.0f, 0.5f + 200.0f / 13.0f / 64.0f};
    struct Case {
        Vec2 anchor;
        Vec2 press;    // from the origin
        // 0 moves an item, 1 scales, 2 rotates and 3 moves the anchor. Reordering the drag's
        // alternatives changes these numbers.
        int expected;  // variant index
        std::size_t selection;
    };
    for (const Case& c : {
             // The anchor lies 30 points above the centre and its handle 34 further, at (0, -64),
             // exactly where the rotation handle is.
             Case{{0.5f, 0.5f - 30.0f / 64.0f}, {0.0f, -64.0f}, 3, 0},  // on the rotation one
             Case{{0.5f, 0.5f}, {5.0f, -70.0f}, 2, 0},                  // rotation handle
             Case{{0.5f, 0.5f}, {40.0f, 40.0f}, 1, 0},                  // scale handle
             Case{beside, {45.0f, 37.0f}, 3, 0},        // within reach of it and of the scale one
             Case{{0.5f, 0.5f}, {0.0f, -90.0f}, 0, 1},  // past both: the other item
             Case{{0.5f, 0.5f}, {0.0f, 0.0f}, 0, 1},    // the centred anchor: the topmost item
         }) {
        Board b;
        // The second item is 132 units wide and spans -96 to 36 from top to bottom. With the hit
        // tolerance it lies under each of the presses, and being on top it would win them all if
        // the handles weren't tried first.
        b.project.elements = {drawing_at({0.0f, 0.0f}, scale), drawing_at({0.0f, -30.0f}, 0.6f)};
        b.project.elements[0].anchor = c.anchor;
        b.selection = 0;
        b.pointer(drag_start(origin + c.press));
        ASSERT_TRUE(b.drag);
        EXPECT_EQ(static_cast<int>(b.drag->index()), c.expected) << c.press.x << ", " << c.press.y;
        EXPECT_EQ(b.selection, c.selection);
    }
}

// A press on the selected item moves it wherever its anchor lies; only the anchor's handle,
// outside the item's box (below it while the anchor is centred), moves the anchor, one to one.
TEST(BoardPointer, APressOnTheSelectedItemMovesItAndTheHandleMovesTheAnchor) {
    struct Case {
        const char* what;
        Vec2 anchor;
        Vec2 press;  // from the origin
        bool moves_anchor;
    };
    // The press 34 points below the centred anchor makes sure that its handle isn't on the item,
    // where it would take a press meant to move it. The corner anchor's handle carries on the line
    // from the centre: 110 + 34 / √2 = 134.0416 on each axis, which already clears the 130 that
    // margin and clearance ask for.
    for (const Case& c : {
             Case{"the middle, anchor centred", {0.5f, 0.5f}, {0.0f, 0.0f}, false},
             Case{"beside the middle", {0.5f, 0.5f}, {5.0f, -4.0f}, false},
             Case{"on the item 34 points below its centred anchor",
                  {0.5f, 0.5f},
                  {0.0f, 34.0f},
                  false},
             Case{"on the anchor at a corner", {0.0f, 0.0f}, {-110.0f, -110.0f}, false},
             // 110 to the box's edge, 4 of its margin, 16 clear of it.
             Case{"the centred anchor's handle", {0.5f, 0.5f}, {0.0f, 130.0f}, true},
             Case{"within reach of that handle", {0.5f, 0.5f}, {6.0f, 136.0f}, true},
             Case{"the corner anchor's handle", {0.0f, 0.0f}, {-134.0416f, -134.0416f}, true},
         }) {
        Board b;
        b.project.elements = {drawing_at({0.0f, 0.0f})};
        b.project.elements[0].anchor = c.anchor;
        b.selection = 0;
        const Vec2 press = origin + c.press;
        b.pointer(drag_start(press));
        ASSERT_TRUE(b.drag) << c.what;
        EXPECT_EQ(std::holds_alternative<AnchorDrag>(*b.drag), c.moves_anchor) << c.what;
        // The press alone changes nothing: the anchor keeps its offset to the pointer.
        EXPECT_EQ(b.project.elements[0].anchor, c.anchor) << c.what;
        b.pointer(drag_to(press, press + Vec2{30.0f, 20.0f}));
        if (c.moves_anchor) {
            // 30 and 20 points of the 220-point box, in hundredths.
            const Vec2 moved = c.anchor + Vec2{0.14f, 0.09f};
            // 30 / 220 = 0.136 and 20 / 220 = 0.091 round to 0.14 and 0.09. The new places are too
            // far from the named points to be caught by one.
            EXPECT_NEAR(b.project.elements[0].anchor.x, moved.x, 1e-5f) << c.what;
            EXPECT_NEAR(b.project.elements[0].anchor.y, moved.y, 1e-5f) << c.what;
            // Moving the anchor leaves the item where it is.
            EXPECT_EQ(b.project.elements[0].pos, (Vec2{0.0f, 0.0f})) << c.what;
        } else {
            EXPECT_EQ(b.project.elements[0].anchor, c.anchor) << c.what;
            EXPECT_EQ(b.project.elements[0].pos, (Vec2{30.0f, 20.0f})) << c.what;
        }
    }
}

// The handle lies outside the item's turned box, clear of the hit tolerance, for small and large
// items at any zoom, wherever the anchor sits; and a drag of it by d points moves the anchor by d
// points on the screen.
TEST(BoardPointer, TheAnchorHandleLiesOutsideTheItemAndFollowsThePointer) {
    const Vec2 anchors[] = {{0.5f, 0.5f}, {0.6f, 0.45f}, {0.0f, 0.0f},
                            {1.0f, 0.5f}, {0.5f, 0.0f},  {0.97f, 0.9f}};
    for (const float scale : {0.3f, 1.0f, 4.0f}) {
        for (const float zoom : {0.18f, 0.5f, 1.0f, 2.5f}) {
            for (const float rotation : {0.0f, 30.0f}) {
                for (const Vec2 anchor : anchors) {
                    SCOPED_TRACE(testing::Message()
                                 << "scale " << scale << ", zoom " << zoom << ", turned "
                                 << rotation << ", anchor " << anchor.x << ", " << anchor.y);
                    Board b;
                    b.zoom = zoom;
                    b.project.elements = {drawing_at({0.0f, 0.0f}, scale, rotation)};
                    // A reference into the project, so after the drag it shows the anchor's new
                    // value.
                    Element& item = b.project.elements[0];
                    item.anchor = anchor;
                    b.selection = 0;
                    const BoardViewport view = b.view();
                    const Size size = element_size(b.fonts, item);
                    const Vec2 handle = anchor_handle(item, size, view);
                    // In the item's own frame, in points from its centre.
                    const Vec2 local = turned(handle - origin, -rotation * radians_per_degree);
                    const float s = pixels_per_board_unit(view);
                    // A point is outside the box as soon as it is beyond it on one axis, hence the
                    // larger of the two.
                    const float beyond = std::fmax(std::fabs(local.x) - size.w * s / 2.0f,
                                                   std::fabs(local.y) - size.h * s / 2.0f);
                    EXPECT_GE(beyond, bounds_margin + anchor_handle_clearance - 1e-3f);
                    const Vec2 a = anchor_on_screen(item, size, view);
                    EXPECT_GE(length(handle - a), anchor_handle_gap - 1e-3f);
                    EXPECT_EQ(b.pointer({.rect = full_view, .hovered = true, .pointer = handle}),
                              BoardCursor::crosshair);

                    b.pointer(drag_start(handle));
                    ASSERT_TRUE(b.drag && std::holds_alternative<AnchorDrag>(*b.drag));
                    const Vec2 d{-23.0f, 17.0f};
                    b.pointer(drag_to(handle, handle + d));
                    // item now has the dragged anchor, while a still holds its place on the screen
                    // before the drag.
                    const Vec2 moved = anchor_on_screen(item, size, view) - a;
                    // Hundredths of the item's box, unless a named point or the bounds took it.
                    const Vec2 step = turned(d, -rotation * radians_per_degree);
                    const Vec2 u = anchor + Vec2{step.x / (size.w * s), step.y / (size.h * s)};
                    // With shift, snap_anchor always gives a named point. If it gives the same one
                    // without shift, the anchor was caught by that point and can't follow the
                    // pointer exactly. Nor can it at the bounds of -1 and 2. The comparison is
                    // left out for both.
                    if (snap_anchor(u, false) != snap_anchor(u, true) && u.x > -1.0f &&
                        u.y > -1.0f && u.x < 2.0f && u.y < 2.0f) {
                        // Rounding to hundredths shifts the anchor by up to 0.005 of each side. In
                        // a turned item both shifts add to each screen axis, so the sum of the
                        // sides bounds them; 0.006 leaves a little room for single precision.
                        const float rounding = (size.w + size.h) * s * 0.006f;
                        EXPECT_NEAR(moved.x, d.x, rounding);
                        EXPECT_NEAR(moved.y, d.y, rounding);
                    }
                }
            }
        }
    }
}

TEST(BoardPointer, RotationSnaps) {
    struct Case {
        float degrees;
        bool shift;
        float expected;
    };
    // Without shift an angle is only drawn to a marked one nearby: 2° off is close enough for 90,
    // 4° off is not. With shift it goes to the nearest multiple of 15 at any distance, so 22 falls
    // to 15 and 23 rises to 30. The tie at -7.5 goes away from zero.
    for (const Case& c :
         {Case{88.0f, false, 90.0f}, Case{86.0f, false, 86.0f}, Case{22.0f, true, 15.0f},
          Case{23.0f, true, 30.0f}, Case{-178.4f, false, -180.0f}, Case{44.6f, false, 45.0f},
          Case{-7.5f, true, -15.0f}}) {
        EXPECT_EQ(snap_rotation(c.degrees, c.shift), c.expected) << c.degrees;
    }
    // A drag from the handle (straight above the centre) to 88° clockwise of it turns to 90°.
    Board b;
    b.project.elements = {drawing_at({0.0f, 0.0f})};
    b.selection = 0;
    // 110 to the box's edge, 4 of margin and 28 up to the handle make 142.
    const Vec2 handle = origin + Vec2{0.0f, -142.0f};
    b.pointer(drag_start(handle));
    ASSERT_TRUE(b.drag && std::holds_alternative<RotateDrag>(*b.drag));
    // y grows downwards, so straight up is -90° and 88° clockwise of it is -2°. The pointer also
    // ends 200 points out instead of 142: only its direction counts.
    const float a = (-90.0f + 88.0f) * radians_per_degree;
    EXPECT_EQ(b.pointer(drag_to(handle, origin + Vec2{std::cos(a), std::sin(a)} * 200.0f)),
              BoardCursor::grabbing);
    EXPECT_EQ(b.project.elements[0].rotation, 90.0f);
}

TEST(BoardPointer, ScaleFollowsTheDistanceWithinItsBounds) {
    // The scale handle of the 220-unit item lies at (114, 114) from its centre.
    struct Case {
        Vec2 to;
        float expected;
    };
    // The scale is the pointer's distance from the centre over that of the press: 228 / 114 = 2.
    // The other two leave the range, with a ratio of about 0.006 held at 0.05 and one of about 44
    // held at 12.
    for (const Case& c : {Case{{228.0f, 228.0f}, 2.0f}, Case{{1.0f, 0.0f}, 0.05f},
                          Case{{5000.0f, 5000.0f}, 12.0f}}) {
        Board b;
        b.project.elements = {drawing_at({0.0f, 0.0f})};
        b.selection = 0;
        const Vec2 handle = origin + Vec2{114.0f, 114.0f};
        b.pointer(drag_start(handle));
        ASSERT_TRUE(b.drag && std::holds_alternative<ScaleDrag>(*b.drag));
        b.pointer(drag_to(handle, origin + c.to));
        EXPECT_NEAR(b.project.elements[0].scale, c.expected, 1e-5f);
    }
}

TEST(BoardPointer, AnchorSnapsToNamedPoints) {
    struct Case {
        Vec2 u;
        bool shift;
        Vec2 expected;
    };
    // (0.95, 0.03) is about 0.06 from (1, 0) and snaps to it. (0.7, 0.3) is 0.28 from the centre,
    // its nearest named point, and goes there only with shift. An anchor that isn't caught is
    // rounded to hundredths, and each coordinate is kept within -1 to 2.
    for (const Case& c :
         {Case{{0.95f, 0.03f}, false, {1.0f, 0.0f}}, Case{{0.7f, 0.3f}, false, {0.7f, 0.3f}},
          Case{{0.7f, 0.3f}, true, {0.5f, 0.5f}}, Case{{0.123456f, 0.6f}, false, {0.12f, 0.6f}},
          Case{{3.0f, -5.0f}, false, {2.0f, -1.0f}},
          Case{{0.25f, 0.0f}, true, {0.0f, 0.0f}}}) {  // a tie: the earlier name
        const Vec2 got = snap_anchor(c.u, c.shift);
        EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.u.x << ", " << c.u.y;
        EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.u.x << ", " << c.u.y;
    }
    // Dragging the anchor of a turned item reads it in the item's own box. The centred anchor's
    // handle hangs below it in the item's frame: turned a quarter clockwise, to its left.
    Board b;
    b.project.elements = {drawing_at({0.0f, 0.0f}, 1.0f, 90.0f)};
    b.selection = 0;
    const Size size = element_size(b.fonts, b.project.elements[0]);
    // Half the box, 4 of margin and 16 of clearance: the handle is 130 points to the left of the
    // centre.
    const Vec2 handle = origin + Vec2{-(size.h / 2.0f + 20.0f), 0.0f};
    b.pointer(drag_start(handle));
    ASSERT_TRUE(b.drag && std::holds_alternative<AnchorDrag>(*b.drag));
    // The box's top-right corner shows at the bottom right; the handle keeps its offset to it.
    const Vec2 corner{size.h / 2.0f, size.w / 2.0f};
    // The pointer moves by (110, 110) on the screen. Turned back by 90° that is (110, -110) in the
    // item's own box: half its width to the right and half its height up, from (0.5, 0.5) to (1,
    // 0).
    EXPECT_EQ(b.pointer(drag_to(handle, handle + corner)), BoardCursor::crosshair);
    EXPECT_EQ(b.project.elements[0].anchor, (Vec2{1.0f, 0.0f}));
}

TEST(BoardPointer, MovesKeepTheOffsetInWholeUnits) {
    Board b;
    b.project.elements = {drawing_at({10.0f, 20.0f})};
    // The press is 20.3 units right of the item's centre and 5 below it. This offset is kept, so
    // the item doesn't jump to the pointer.
    const Vec2 press = origin + Vec2{30.3f, 25.0f};
    b.pointer(drag_start(press));
    EXPECT_EQ(b.selection, 0u);
    // 10 + 100.4 = 110.4 becomes 110, and 20 - 50.6 = -30.6 becomes -31.
    b.pointer(drag_to(press, press + Vec2{100.4f, -50.6f}));
    EXPECT_EQ(b.project.elements[0].pos, (Vec2{110.0f, -31.0f}));
    // Counted from the press again and not from the rounded position, so rounding errors don't add
    // up over the frames. The halves, 110.5 and -30.5, go away from zero.
    b.pointer(drag_to(press, press + Vec2{100.5f, -50.5f}));
    EXPECT_EQ(b.project.elements[0].pos, (Vec2{111.0f, -31.0f}));
    BoardInput release = drag_to(press, press);
    // On the frame of the release dragging is already off; drag_released is what ends the drag.
    release.dragging = false;
    release.drag_released = true;
    b.pointer(release);
    EXPECT_FALSE(b.drag);
}

TEST(BoardPointer, TheSecondaryButtonAndTheEmptyBoardPan) {
    for (const PointerButton button : {PointerButton::secondary, PointerButton::middle}) {
        Board b;
        b.project.elements = {drawing_at({0.0f, 0.0f})};
        b.zoom = 2.0f;  // two points per unit
        // The press is right on the item, yet these buttons pan and don't select it.
        b.pointer(drag_start(origin, button));
        ASSERT_TRUE(b.drag && std::holds_alternative<PanDrag>(*b.drag));
        EXPECT_EQ(b.pointer(drag_to(origin, origin + Vec2{40.0f, -20.0f}, {40.0f, -20.0f})),
                  BoardCursor::grabbing);
        // 40 points are 20 units at this zoom. The centre moves against the pointer, so that the
        // board follows it.
        EXPECT_EQ(b.centre, (Vec2{-20.0f, 10.0f}));
        EXPECT_FALSE(b.selection);
        EXPECT_EQ(b.project.elements[0].pos, (Vec2{0.0f, 0.0f}));
    }
    Board b;
    b.project.elements = {drawing_at({0.0f, 0.0f})};
    b.selection = 0;
    b.pointer(drag_start(origin + Vec2{500.0f, 0.0f}));
    EXPECT_TRUE(b.drag && std::holds_alternative<PanDrag>(*b.drag));
    // A drag from the empty board keeps the selection, so the user can look around without losing
    // it; a click there clears it.
    EXPECT_EQ(b.selection, 0u);
}

TEST(BoardPointer, ClicksReselectAndDoubleClickOnTextOpensIt) {
    Board b;
    b.project.elements = {drawing_at({-400.0f, 0.0f}), text_at({300.0f, 0.0f}, "Hello")};
    b.selection = 0;
    // A click on the rotation handle re-selects by the hit test: nothing there.
    b.pointer(click_at(origin + Vec2{-400.0f, -142.0f}));
    EXPECT_FALSE(b.selection);
    b.pointer(click_at(origin + Vec2{-400.0f, 0.0f}, true));
    EXPECT_EQ(b.selection, 0u);
    EXPECT_FALSE(b.open_content);
    // One double click both selects the text and asks for its content to be opened. On the drawing
    // above it only selected.
    b.pointer(click_at(origin + Vec2{300.0f, 0.0f}, true));
    EXPECT_EQ(b.selection, 1u);
    EXPECT_TRUE(b.open_content);
}

TEST(BoardPointer, HoverCursorFollowsThePickOrder) {
    Board b;
    b.project.elements = {drawing_at({0.0f, 0.0f})};
    b.selection = 0;
    struct Case {
        Vec2 at;
        BoardCursor cursor;
    };
    // The anchor's handle is at (0, 130), the rotation handle at (0, -142) and the scale handle at
    // (114, 114), so these points are each a few points off the handle they should find. (3, 37)
    // lies near the place 34 points below the centred anchor and still counts as the item.
    for (const Case& c :
         {Case{{3.0f, 133.0f}, BoardCursor::crosshair}, Case{{3.0f, 37.0f}, BoardCursor::grab},
          Case{{3.0f, 0.0f}, BoardCursor::grab}, Case{{0.0f, -140.0f}, BoardCursor::alias},
          Case{{112.0f, 116.0f}, BoardCursor::resize_nwse}, Case{{50.0f, 50.0f}, BoardCursor::grab},
          Case{{400.0f, 0.0f}, BoardCursor::unchanged}}) {
        BoardInput hover{.rect = full_view, .hovered = true, .pointer = origin + c.at};
        EXPECT_EQ(b.pointer(hover), c.cursor) << c.at.x << ", " << c.at.y;
    }
}

// Records one frame of the board without rasterising it, so that the tests can search its shapes.
// The fonts begin their frame before anything is painted.
gfx::Painter paint_board(Board& b) {
    gfx::Painter painter(full_view, 1.0f);
    b.fonts.fonts.begin_frame();
    paint_board_view(b.project, b.selection, b.drag, b.view(), b.textures, b.gui, b.kept, painter);
    return painter;
}

bool has_text(const std::vector<std::u32string>& texts, std::u32string_view text) {
    // Compares whole texts, so a badge's "1" isn't found inside a longer label.
    return std::ranges::find(texts, text) != texts.end();
}

TEST(BoardPaint, BadgesInPlayOrderAndTheRotationLabel) {
    struct Case {
        float rotation;
        bool rotating;
        std::optional<std::u32string> label;
    };
    // The label shows while the item is being turned, even at 0°, and otherwise only if the item
    // is turned.
    for (const Case& c :
         {Case{0.0f, false, std::nullopt}, Case{0.0f, true, U"0°"}, Case{-30.0f, false, U"-30°"}}) {
        Board b;
        b.project.elements = {drawing_at({-500.0f, 0.0f}),
                              drawing_at({0.0f, 0.0f}, 1.0f, c.rotation),
                              text_at({500.0f, 0.0f}, "Hi")};
        b.selection = 1;
        if (c.rotating) b.drag = RotateDrag{1, 0.0f, -90.0f};
        const gfx::Painter painter = paint_board(b);
        const std::vector<std::u32string> texts = gfx::test::painted_texts(painter);
        for (const std::u32string_view number : {U"1", U"2", U"3"})
            EXPECT_TRUE(has_text(texts, number));
        EXPECT_FALSE(has_text(texts, U"4"));
        EXPECT_TRUE(has_text(texts, U"📷 camera view"));
        EXPECT_TRUE(has_text(texts, U"⟳"));
        EXPECT_FALSE(has_text(texts, U"anchor"));
        // Looks for any text ending in a degree sign, so an unwanted or additional label with
        // another number can't hide in the first case.
        const bool any_degrees =
            std::ranges::any_of(texts, [](const std::u32string& t) { return t.ends_with(U'°'); });
        EXPECT_EQ(any_degrees, c.label.has_value());
        if (c.label) {
            EXPECT_TRUE(has_text(texts, *c.label));
        }
        std::vector<gfx::Color32> badges;
        for (const gfx::CircleShape& circle : gfx::shapes_of<gfx::CircleShape>(painter)) {
            // The radius alone tells badges from the dots and knobs, so a new badge size has to be
            // entered here too.
            if (circle.radius == 9.0f) badges.push_back(circle.fill);
        }
        ASSERT_EQ(badges.size(), 3u);
        // Only the selected item's badge has the accent colour. The circles come in painting
        // order, which follows the items.
        EXPECT_EQ(badges[1], board_accent);
        EXPECT_NE(badges[0], board_accent);
        EXPECT_EQ(badges[0], badges[2]);
    }
}

TEST(BoardPaint, TheAnchorArrowShowsOnlyAwayFromTheCentre) {
    struct Case {
        Vec2 anchor;
        bool dragging;
        bool arrow;
        Vec2 knob;  // from the anchor
    };
    // 34 points along the diagonal are about 24.04 on each axis, which puts the corner's knob 244
    // from the centre, beyond the 240 that the clearance needs.
    const float diagonal = 34.0f / std::numbers::sqrt2_v<float>;
    for (const Case& c : {
             // Below the 440-point box: 220 to its edge, 4 of its margin, 16 clear of it.
             Case{{0.5f, 0.5f}, false, false, {0.0f, 240.0f}},
             // 34 points beyond the corner, away from the centre.
             Case{{0.0f, 0.0f}, false, true, {-diagonal, -diagonal}},
             // While dragged, where the press found it from the anchor.
             Case{{0.0f, 0.0f}, true, true, {20.0f, -30.0f}},
         }) {
        Board b;
        b.project.elements = {drawing_at({0.0f, 0.0f}, 2.0f)};
        b.project.elements[0].anchor = c.anchor;
        b.selection = 0;
        // reach is the knob's offset from the anchor. It is unlike the resting offset on purpose,
        // to show that the painting follows the drag.
        if (c.dragging) b.drag = AnchorDrag{.index = 0, .grab = {}, .reach = c.knob};
        const gfx::Painter painter = paint_board(b);
        std::size_t anchor_lines = 0;
        for (const gfx::SegmentShape& segment : gfx::shapes_of<gfx::SegmentShape>(painter))
            anchor_lines += segment.stroke.color == anchor_colour;
        // The cross and the handle's line, or with them the dashes, the shaft and the arrow's head.
        if (c.arrow) {
            // The number of dashes depends on the distance to the centre, so only a lower limit is
            // checked.
            EXPECT_GT(anchor_lines, 6u);
        } else {
            EXPECT_EQ(anchor_lines, 3u);
        }
        // The handle: a knob in the anchor's colour.
        const Vec2 a = origin + (c.anchor - Vec2{0.5f, 0.5f}) * 440.0f;
        std::vector<Vec2> knobs;
        for (const gfx::CircleShape& circle : gfx::shapes_of<gfx::CircleShape>(painter))
            if (circle.fill == anchor_colour) knobs.push_back(circle.center);
        ASSERT_EQ(knobs.size(), 1u);
        EXPECT_NEAR(knobs[0].x, (a + c.knob).x, 1e-3f);
        EXPECT_NEAR(knobs[0].y, (a + c.knob).y, 1e-3f);
        EXPECT_EQ(has_text(gfx::test::painted_texts(painter), U"anchor"), c.dragging);
    }
}

TEST(BoardPaint, AnEmptyBoardShowsTheHintAndNoBadges) {
    Board b;
    b.selection = 0;  // names no item: no decorations
    const gfx::Painter painter = paint_board(b);
    const std::vector<std::u32string> texts = gfx::test::painted_texts(painter);
    // The hint is the only text, which rules out badge numbers and the camera's label at once.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], U"Pick a drawing on the left, add text, or drop a picture here");
    for (const gfx::CircleShape& circle : gfx::shapes_of<gfx::CircleShape>(painter))
        EXPECT_EQ(circle.radius, 1.2f);  // dots only
}

// With nothing selected, a thin outline shows the first shot's video frame; a selected item shows
// its own camera frame instead, and an empty board neither.
TEST(BoardPaint, WithNothingSelectedOutlinesTheFirstShotsFrame) {
    struct Case {
        std::optional<std::size_t> selection;
        std::size_t outlines;
    };
    // Index 7 is past the two items and has to act like no selection. Selecting item 1 takes the
    // outline away.
    for (const Case& c : {Case{std::nullopt, 1}, Case{7, 1}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "selection " << c.selection.value_or(99));
        Board b;
        b.project.elements = {drawing_at({-300.0f, 0.0f}), drawing_at({400.0f, 100.0f}, 2.0f)};
        b.selection = c.selection;
        b.zoom = 0.5f;
        const gfx::Painter painter = paint_board(b);
        std::vector<gfx::Rect> outlines;
        for (const gfx::RectShape& rect : gfx::shapes_of<gfx::RectShape>(painter)) {
            // The outline is recognised by its stroke of width 1 without a fill.
            if (rect.stroke.width == 1.0f && rect.fill == gfx::transparent) {
                outlines.push_back(rect.rect);
            }
        }
        ASSERT_EQ(outlines.size(), c.outlines);
        if (outlines.empty()) continue;
        const Camera camera = element_view(b.project, 0, item_measure(b.fonts));
        // At zoom z a camera shows 1920 / z by 1080 / z units, so the corners lie half of that
        // from its centre.
        const Vec2 half = Vec2{1920.0f, 1080.0f} / (2.0f * camera.zoom);
        EXPECT_EQ(outlines[0].min, board_to_screen(b.view(), camera.center - half));
        EXPECT_EQ(outlines[0].max, board_to_screen(b.view(), camera.center + half));
    }
    Board empty;
    for (const gfx::RectShape& rect : gfx::shapes_of<gfx::RectShape>(paint_board(empty)))
        EXPECT_NE(rect.stroke.width, 1.0f);
}

// Undoing a shot added far away, with the view gone to it, fits the view to the board again: the
// next frame shows every item that is left.
TEST(BoardView, UndoingAnAddedShotBringsTheBoardBackIntoSight) {
    Board b;
    EditorApp app;
    app.project.elements = {drawing_at({-300.0f, 0.0f}), drawing_at({300.0f, 200.0f})};
    // The state that undo goes back to: commit_changes below records the step from here to the
    // project with the third shot.
    app.committed = app.project;
    Element far = drawing_at({9000.0f, 6000.0f});
    far.camera = Camera{far.pos, 3.0f};
    app.project.elements.push_back(far);
    commit_changes(app);
    // The view as it is after going to the new shot. At zoom 3 it shows 640 × 360 units around
    // (9000, 6000), so neither of the other items would be seen if undo left the view alone.
    app.view_centre = far.pos;
    app.view_zoom = 3.0f;
    app.view_fitted = true;

    undo(app);
    // The same order of fields as in Board::edit, here bound to the app's own state.
    const BoardEdit edit{app.project,     app.selection,  app.view_centre,          app.view_zoom,
                         app.view_fitted, app.board_drag, app.open_content_section, app.kept_items};
    b.fonts.fonts.begin_frame();
    gfx::Painter painter(full_view, 1.0f);
    const BoardViewFrame frame = board_view(edit, {.rect = full_view}, b.textures, b.gui, painter);
    EXPECT_TRUE(app.view_fitted);
    for (const Element& item : app.project.elements) {
        const Vec2 at = board_to_screen(frame.viewport, item.pos);
        EXPECT_TRUE(at.x > 0.0f && at.x < full_view.max.x && at.y > 0.0f && at.y < full_view.max.y)
            << at.x << ", " << at.y;
    }
}

// The starter-like board with the light bulb selected, painted and rasterised; the picture is
// left in the test folder for a look.
TEST(BoardPaint, PaintsTheSelectedItemsMarks) {
    Board b;
    Project& p = b.project;
    const auto add = [&](Kind kind, Vec2 pos, float scale, std::optional<Rgb> fill) {
        Element e = new_element(p, std::move(kind), pos);
        e.scale = scale;
        e.fill = fill;
        p.elements.push_back(e);
    };
    add(Text{"Big ideas,\nsimply drawn", 64.0f, "Clean"}, {-420.0f, -250.0f}, 1.0f, std::nullopt);
    add(Drawing{"Light bulb"}, {380.0f, -220.0f}, 1.3f, Rgb{255, 205, 64});
    add(Drawing{"Arrow"}, {0.0f, 80.0f}, 0.9f, Rgb{90, 160, 230});
    add(Drawing{"Rocket"}, {480.0f, 250.0f}, 1.2f, Rgb{235, 92, 80});
    add(Text{"Start small. Launch fast.", 44.0f, "Clean"}, {-380.0f, 260.0f}, 1.0f, std::nullopt);
    p.elements[3].rotation = 15.0f;
    // The bottom left corner, away from the centre, so the anchor's arrow is painted as well.
    p.elements[1].anchor = {0.0f, 1.0f};
    b.selection = 1;
    // Makes board_view fit all five items into the small picture.
    b.fitted = false;

    const gfx::Rect rect{{0.0f, 0.0f}, {866.0f, 624.0f}};
    prepare_item_textures(b.textures, b.gui, p);
    b.fonts.fonts.begin_frame();
    gfx::Painter painter(rect, 1.0f);
    const BoardViewFrame frame = board_view(b.edit(), {.rect = rect}, b.textures, b.gui, painter);
    EXPECT_TRUE(b.fitted);

    const auto w = static_cast<uint32_t>(rect.width());
    const auto h = static_cast<uint32_t>(rect.height());
    std::vector<uint8_t> pixels(std::size_t{w} * h * 4, 0);
    TextureStore raster_store;
    rasterise_painter(painter, b.fonts.fonts, b.store, raster_store, pixels, w, h);
    std::filesystem::create_directories(TAV_TEST_TEMP);
    ASSERT_TRUE(
        gfx::write_png(std::filesystem::path(TAV_TEST_TEMP) / "board_view.png", w, h, pixels));

    const auto pixel = [&](Vec2 at) {
        // Coordinates are cut down to the pixel that holds the point. Nothing checks the range, so
        // the point has to lie inside the picture.
        const std::size_t i = (std::size_t(at.y) * w + std::size_t(at.x)) * 4;
        return gfx::Color32{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    // The viewport has to be the one the frame returned, because the fit changed centre and zoom
    // while painting.
    const RotatedBounds bounds = *rotated_bounds(p.elements, 1, b.fonts, frame.viewport);
    // The scale handle is white inside its accent border, the outline accent-coloured.
    EXPECT_EQ(pixel(bounds.scale_handle + Vec2{2.5f, -2.5f}), gfx::white);
    const Vec2 edge = (bounds.top_left + bounds.bottom_left) / 2.0f;
    const gfx::Color32 outline = pixel(edge);
    // Limits instead of an exact colour, since a thin line is blended with what lies beneath it.
    // White would pass the first check; the low blue is what tells the outline from it.
    EXPECT_GT(outline.r, 200);
    EXPECT_LT(outline.b, 120);
}

}  // namespace
}  // namespace tav
