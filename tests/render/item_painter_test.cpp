/*
 * Runs paint_element on single items and inspects what comes back: the pen tip, if the hand is on
 * the board, and the shapes left in the painter. Most tests build an item with cross(), paint it
 * through paint() and compare positions worked out by hand from a simple two-stroke drawing. The
 * last two rasterise whole frames and count pixels instead, to hold real drawings and text to
 * their bounds. Progress p runs through the entrance, e through the exit, and t is the clock of
 * the emphasis.
 */
#include "render/item_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/recording.h"
#include "library/drawing_art.h"
#include "raster/painter_raster.h"
#include "render/item_colours.h"
#include "render/stroke_timing.h"
#include "tests/render/effect_fixture.h"

namespace tav {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// A drawing of two strokes: a line across the box's middle, then one down it.
std::optional<DrawingArt> cross_only(std::string_view name) {
    // Static because the returned art points at timing, which must outlive the call. Both are
    // built once and shared by each later lookup.
    static const std::vector<PenStroke> strokes{{{50, 100}, {150, 100}}, {{100, 50}, {100, 150}}};
    static const StrokeTiming timing = time_strokes(strokes);
    if (name != "Cross") return std::nullopt;
    return DrawingArt{.strokes = strokes, .fills = {}, .timing = &timing};
}

FontContext& fonts() {
    // Built on first use and kept for the whole run, since callers hold it by reference.
    static FontContext context = build_font_context({});
    return context;
}

PaintContext context(bool left_handed = false) {
    // No boil frame and calm motion keep the painted positions fixed, so tests can compare them
    // with exact numbers.
    return {.boil_frame = std::nullopt,
            .fonts = fonts(),
            .left_handed = left_handed,
            .motion = Motion::Calm,
            .find_drawing = cross_only};
}

// One painter unit per board unit; the board point (500, 300) lands on the painter's (500, 300).
const BoardViewport view{.rect = {{0, 0}, {1920, 1080}}, .centre = {960, 540}};

// The defaults give a plain drawing that is drawn by hand over two seconds and then stays without
// emphasis. With no exit set, a test may pass e between 0 and 1 and still find the item painted.
Element cross(Reveal reveal = Reveal::Draw, Emphasis emphasis = Emphasis::None,
              Exit exit = Exit::Stay) {
    Element element = test::element_of(Drawing{"Cross"});
    element.pos = {500, 300};
    element.color = {20, 30, 40};
    element.reveal = reveal;
    element.draw_secs = 2;
    element.emphasis = emphasis;
    element.exit = exit;
    return element;
}

struct Painted {
    std::optional<Vec2> tip;
    std::vector<gfx::ClippedShape> shapes;
};

Painted paint(const Element& element, float p, float e, float t, bool hand,
              const PaintContext& with = context()) {
    // The painter's area is far larger than the view, so its own bounds do not cut an item's
    // shapes. The view still goes to paint_element as an argument.
    gfx::Painter painter({{-1e4f, -1e4f}, {1e4f, 1e4f}}, 1.0f);
    const std::optional<Vec2> tip = paint_element(painter, with, view, element, p, e, t, hand);
    // The shapes are kept by value, as the painter ends with this function.
    return {tip, painter.shapes()};
}

// Keeps the paint order, which the tests rely on: the drawing's strokes come first and an emphasis
// mark last. The highlight bar is a RectShape and so is left out.
std::vector<gfx::Mesh> meshes(const Painted& painted) {
    std::vector<gfx::Mesh> found;
    for (const gfx::ClippedShape& shape : painted.shapes) {
        if (const auto* mesh = std::get_if<gfx::Mesh>(&shape.shape)) found.push_back(*mesh);
    }
    return found;
}

TEST(ItemPainter, NothingBeforeTheEntranceOrAfterTheExit) {
    const struct {
        float p;
        // Progress at or below 0, or NaN, means not yet entered, and an exit of 1 or more means
        // gone. The last case is leaving before it ever entered. The highlight is asked for as
        // well, to show that not even the bar behind the item appears.
        float e;
    } cases[] = {{0, 0}, {-1, 0}, {nan, 0}, {0.5f, 1}, {1, 1}, {3, 7}, {0, 0.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "p " << c.p << " e " << c.e);
        const Painted painted =
            paint(cross(Reveal::Draw, Emphasis::Highlight, Exit::FadeOut), c.p, c.e, 0.3f, true);
        EXPECT_TRUE(painted.shapes.empty());
        EXPECT_FALSE(painted.tip);
    }
}

TEST(ItemPainter, TheTipOnlyWhileTheHandDraws) {
    const struct {
        const char* what;
        Reveal reveal;
        float p;
        float e;
        bool hand;
        bool painted;
        bool tip;
    } cases[] = {
        {"complete, hand on", Reveal::Draw, 1, 0, true, true, false},
        {"beyond complete", Reveal::Draw, 4, 0, true, true, false},
        {"half drawn, hand off", Reveal::Draw, 0.5f, 0, false, true, false},
        {"half drawn, hand on", Reveal::Draw, 0.5f, 0, true, true, true},
        {"half drawn and leaving", Reveal::Draw, 0.5f, 0.5f, true, true, true},
        {"fading in holds no pen", Reveal::Fade, 0.5f, 0, true, true, false},
        {"wiping holds the pen", Reveal::Wipe, 0.5f, 0, true, true, true},
        {"the hand still coming", Reveal::Draw, 0.05f, 0, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // At p = 0.05 the hand is still within the first 8% of the entrance, when it travels in:
        // there is a tip but no ink yet. Fading has no tip even with the hand switched on.
        const Painted painted = paint(cross(c.reveal), c.p, c.e, 0, c.hand);
        EXPECT_EQ(!painted.shapes.empty(), c.painted);
        EXPECT_EQ(painted.tip.has_value(), c.tip);
    }
}

// The drawing's 200-unit box covers 220 painter units about (500, 300): its first stroke runs
// from (445, 300) to (555, 300) and the pen rests at (555, 366) once it is drawn. The hand comes
// from (2112, 1296), or (−192, 1296) left-handed, and goes back there.
TEST(ItemPainter, TheHandTravelsInAndOut) {
    const struct {
        float p;
        bool left_handed;
        Vec2 tip;
    } cases[] = {
        {0.04f, false, {(2112 + 445) / 2.0f, (1296 + 300) / 2.0f}},  // halfway in
        {0.97f, false, {(2112 + 555) / 2.0f, (1296 + 366) / 2.0f}},  // halfway out
        {0.04f, true, {(-192 + 445) / 2.0f, (1296 + 300) / 2.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p << " left " << c.left_handed);
        const Painted painted = paint(cross(), c.p, 0, 0, true, context(c.left_handed));
        ASSERT_TRUE(painted.tip);
        test::expect_near(*painted.tip, c.tip, 0.05f);
    }
}

TEST(ItemPainter, DrawsTheDrawingAtItsPlaceAndSize) {
    for (float scale : {1.0f, 2.0f}) {
        SCOPED_TRACE(scale);
        Element element = cross();
        element.scale = scale;
        // At p = 1 both strokes are complete, and each makes one mesh.
        const std::vector<gfx::Mesh> strokes = meshes(paint(element, 1, 0, -1, false));
        ASSERT_EQ(strokes.size(), 2u);
        const auto [left, right] = std::ranges::minmax(
            strokes[0].vertices, {}, [](const gfx::Vertex& v) { return v.pos.x; });
        // The stroke is 100 units long in a drawing of 200 that is shown at 220, so half of it is
        // 50 × 1.1 = 55. At scale 2 it runs from 390 to 610.
        EXPECT_NEAR(left.pos.x, 500 - 55 * scale, 1e-3f);
        EXPECT_NEAR(right.pos.x, 500 + 55 * scale, 1e-3f);
        // The pen is 4 board units wide, tapered to 0.45 of that at both ends of this short
        // stroke, with a feather of half a unit beyond.
        const auto [top, bottom] = std::ranges::minmax(
            strokes[0].vertices, {}, [](const gfx::Vertex& v) { return v.pos.y; });
        // Half of 4 × 0.45 is 0.9. Only that part grows with the scale, not the feather, so the
        // edge lies 1.4 from the middle at scale 1 and 2.3 at scale 2.
        EXPECT_NEAR(top.pos.y, 300 - (0.9f * scale + 0.5f), 1e-3f);
        EXPECT_NEAR(bottom.pos.y, 300 + (0.9f * scale + 0.5f), 1e-3f);
        EXPECT_EQ(strokes[0].vertices[1].color, (gfx::Color32{20, 30, 40, 255}));
    }
}

TEST(ItemPainter, AWipeClipsTheItem) {
    Element element = cross(Reveal::Wipe);
    element.anchor = {0.5f, 0.5f};
    const Painted painted = paint(element, 0.5f, 0, 0, true);
    ASSERT_FALSE(painted.shapes.empty());
    // The drawing's 220 × 220 box grown by 4, uncovered from the left halfway, one unit beyond.
    for (const gfx::ClippedShape& shape : painted.shapes)
        test::expect_near(shape.clip, {{385, 186}, {500, 414}});
    ASSERT_TRUE(painted.tip);
    // The pen rides the wipe's moving edge while it swings up and down over the grown height. The
    // sine of 15 radians is about 0.65, which puts the tip some 44.5 below the middle.
    test::expect_near(*painted.tip, {500, 300 + 0.3f * std::sin(15.0f) * 228});
}

TEST(ItemPainter, HighlightBehindMarksOver) {
    // Under a fade halfway out, the highlight bar is at alpha 75 and painted first.
    const Painted faded =
        paint(cross(Reveal::Draw, Emphasis::Highlight, Exit::FadeOut), 1, 0.5f, 1, true);
    ASSERT_GE(faded.shapes.size(), 2u);
    const auto* bar = std::get_if<gfx::RectShape>(&faded.shapes.front().shape);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->fill.a, 75);
    // The box, 390 to 610 by 190 to 410, widened by 8 at the sides and by 2 above and below.
    test::expect_near(bar->rect, {{382, 188}, {618, 412}});

    const Painted marked = paint(cross(Reveal::Draw, Emphasis::Underline), 1, 0, 0.35f, false);
    const std::vector<gfx::Mesh> strokes = meshes(marked);
    // Two strokes of the drawing and then the underline, which comes last because it is painted
    // over them.
    ASSERT_EQ(strokes.size(), 3u);
    EXPECT_EQ(strokes.back().vertices.size(), 4u * 13u);
    EXPECT_EQ(strokes.back().vertices[1].color, mark_colour(1));

    // Neither grows in during the entrance.
    EXPECT_EQ(meshes(paint(cross(Reveal::Fade, Emphasis::Circle), 0.9f, 0, -1, false)).size(), 2u);
    const Painted entering = paint(cross(Reveal::Fade, Emphasis::Highlight), 0.9f, 0, -1, false);
    EXPECT_TRUE(std::ranges::none_of(entering.shapes, [](const gfx::ClippedShape& shape) {
        return std::holds_alternative<gfx::RectShape>(shape.shape);
    }));
}

TEST(ItemPainter, AStillPictureShowsTheEmphasisAtRest) {
    // These still pictures use t = −1. The pulse must then leave the vertices exactly as without
    // an emphasis, not merely close to them.
    const Painted plain = paint(cross(), 1, 0, -1, false);
    const Painted pulsing = paint(cross(Reveal::Draw, Emphasis::Pulse), 1, 0, -1, false);
    const std::vector<gfx::Mesh> a = meshes(plain);
    const std::vector<gfx::Mesh> b = meshes(pulsing);
    // Stops here if the counts differ, as the loop indexes both lists by the size of the first.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(a[i].vertices, b[i].vertices);

    const Painted highlighted = paint(cross(Reveal::Draw, Emphasis::Highlight), 1, 0, -1, false);
    const auto* bar = std::get_if<gfx::RectShape>(&highlighted.shapes.at(0).shape);
    ASSERT_NE(bar, nullptr);
    // The same bar as at t = 1 above, so a still picture has it at its full width.
    test::expect_near(bar->rect, {{382, 188}, {618, 412}});
}

TEST(ItemPainter, AMissingDrawingShowsOnlyItsHighlight) {
    // Without its art the item gets neither circle nor pen tip, even with the hand on. Only the
    // highlight is left, and that does not need the strokes.
    Element missing = cross(Reveal::Draw, Emphasis::Circle);
    missing.kind = Drawing{"cross"};  // names match exactly
    EXPECT_TRUE(paint(missing, 1, 0, -1, true).shapes.empty());
    EXPECT_FALSE(paint(missing, 0.5f, 0, 0, true).tip);

    PaintContext without = context();
    // A context with no finder at all must behave like one that does not know the name.
    without.find_drawing = nullptr;
    EXPECT_TRUE(
        paint(cross(Reveal::Draw, Emphasis::Underline), 1, 0, -1, true, without).shapes.empty());

    missing.emphasis = Emphasis::Highlight;
    const Painted painted = paint(missing, 1, 0, -1, true);
    ASSERT_EQ(painted.shapes.size(), 1u);
    EXPECT_TRUE(std::holds_alternative<gfx::RectShape>(painted.shapes[0].shape));
}

// Items without size or draw time, anchors at the centre: every entrance and exit stays finite.
TEST(ItemPainter, NoStepDividesByNothing) {
    // Goes through every pairing of entrance and exit, so a new enumerator is covered once
    // enum_count includes it. The image is 0 by 0 and the draw time 0, which are the values that
    // would turn a careless division into infinity or NaN.
    for (std::size_t r = 0; r < enum_count<Reveal>; ++r) {
        for (std::size_t x = 0; x < enum_count<Exit>; ++x) {
            Element element = test::element_of(Image{"none.png", 0, 0});
            element.pos = {500, 300};
            element.reveal = static_cast<Reveal>(r);
            element.draw_secs = 0;
            element.emphasis = Emphasis::Circle;
            element.exit = static_cast<Exit>(x);
            for (Vec2 anchor : {Vec2{0.5f, 0.5f}, Vec2{0, 1}}) {
                element.anchor = anchor;
                SCOPED_TRACE(testing::Message()
                             << enum_name(element.reveal) << " " << enum_name(element.exit));
                for (float p : {0.5f, 1.0f}) {
                    gfx::Painter painter({{-1e4f, -1e4f}, {1e4f, 1e4f}}, 1.0f);
                    const auto tip =
                        paint_element(painter, context(), view, element, p, 0.5f, 0.2f, true);
                    // Whether there is a tip depends on the entrance, so its absence is accepted
                    // and only a tip that exists is checked.
                    if (tip) {
                        EXPECT_TRUE(std::isfinite(tip->x) && std::isfinite(tip->y));
                    }
                    for (const gfx::ClippedShape& shape : painter.shapes()) {
                        EXPECT_TRUE(std::isfinite(shape.clip.min.x) &&
                                    std::isfinite(shape.clip.max.y));
                        if (const auto* mesh = std::get_if<gfx::Mesh>(&shape.shape)) {
                            // An assertion rather than an expectation: the first bad vertex ends
                            // the test instead of reporting each one in the mesh.
                            for (const gfx::Vertex& v : mesh->vertices)
                                ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
                        }
                    }
                }
            }
        }
    }
}

// Items the view cannot show paint nothing; whatever can still reach into it (a circle mark
// around a drawing just off the edge) paints, and so does a drawing the hand draws off the view,
// which keeps its tip.
TEST(ItemPainter, PaintsOnlyWhatTheViewCanShow) {
    // The drawing reaches 110 units from its centre. At x = −400 it ends at −290, well outside. At
    // x = −120 it ends at −10, just short of the view, so what shows there can only be the circle.
    // At y = 1500 it starts at 1390, too far below 1080 for its circle to reach.
    const struct {
        const char* what;
        Vec2 pos;
        Emphasis emphasis;
        float p;
        bool hand;
        bool painted;
        bool tip;
    } cases[] = {
        {"in the view", {500, 300}, Emphasis::None, 1, false, true, false},
        {"far left of it", {-400, 300}, Emphasis::None, 1, false, false, false},
        {"far below it", {500, 1500}, Emphasis::Circle, 1, false, false, false},
        {"only its circle reaches in", {-120, 540}, Emphasis::Circle, 1, false, true, false},
        {"drawn off the view by the hand", {-400, 300}, Emphasis::None, 0.5f, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Element element = cross(Reveal::Draw, c.emphasis);
        element.pos = c.pos;
        // Unlike paint(), this painter covers just the view, as it would for a real frame.
        gfx::Painter painter(view.rect, 1.0f);
        const std::optional<Vec2> tip =
            paint_element(painter, context(), view, element, c.p, 0, 5, c.hand);
        EXPECT_EQ(!painter.shapes().empty(), c.painted);
        EXPECT_EQ(tip.has_value(), c.tip);
    }
}

// Whatever an item paints once on the board lies inside entered_item_reach, whatever its kind,
// turn, emphasis, exit, moment and scale: drawings overrunning their box, pen and typeset text,
// the marks around the box, the emphases moving it and the exits under way.
TEST(ItemPainter, EverythingAnItemPaintsOnceEnteredStaysInItsReach) {
    struct Case {
        const char* what;
        Kind kind;
        float rotation;
        Emphasis emphasis;
        Exit exit;
        Vec2 anchor = {0.5f, 0.5f};
        float scale = 1.0f;
    };
    // Each case pairs a kind of item with an emphasis or an exit that moves it or adds to it, and
    // most add a turn, another anchor or a small scale. With two zooms, five moments and two exit
    // values, the nine cases make 180 frames.
    const Case cases[] = {
        {"a filled rocket, turned, floating", Drawing{"Rocket"}, 15, Emphasis::Float, Exit::Stay},
        {"a bulb wiggling", Drawing{"Light bulb"}, 0, Emphasis::Wiggle, Exit::Stay},
        {"a tree pulsing from its foot",
         Drawing{"Tree"},
         0,
         Emphasis::Pulse,
         Exit::Stay,
         {0.5f, 1.0f}},
        {"a star circled, turned", Drawing{"Star"}, 40, Emphasis::Circle, Exit::Stay},
        {"a house highlighted, shrinking out", Drawing{"House"}, 0, Emphasis::Highlight,
         Exit::ShrinkOut},
        {"pen text underlined, turned", Text{"Plan it by hand", 50, handwriting_font}, -20,
         Emphasis::Underline, Exit::Stay},
        {"typeset text circled", Text{"Start small. Launch fast.", 44, "Clean"}, 0,
         Emphasis::Circle, Exit::Stay},
        {"a small star floating",
         Drawing{"Star"},
         0,
         Emphasis::Float,
         Exit::Stay,
         {0.5f, 0.5f},
         0.1f},
        {"typeset text wiggling, sliding out", Text{"Quy gjp", 70, "Clean"}, 30, Emphasis::Wiggle,
         Exit::SlideOutDownLeft},
    };
    constexpr uint32_t width = 480;
    constexpr uint32_t height = 270;
    const gfx::Rect rect{{0, 0}, {float(width), float(height)}};
    // The 480 pixels stand for 1920 board units at zoom 1, and at zoom 3 for a third of that, or
    // 0.75 pixel per unit.
    const BoardViewport views[] = {
        {.rect = rect, .centre = {960, 540}, .zoom = 1.0f},  // a quarter pixel per unit
        {.rect = rect, .centre = {960, 540}, .zoom = 3.0f},
    };
    // The full name is needed because the local variable hides the function from its own
    // initialiser on.
    FontContext& fonts = ::tav::fonts();
    // Uses the library's own drawings and lively motion, where the other tests have the plain
    // cross and calm motion.
    const PaintContext with{.boil_frame = std::nullopt,
                            .fonts = fonts,
                            .left_handed = false,
                            .motion = Motion::Lively,
                            .find_drawing = library_drawing};
    std::vector<uint8_t> frame(std::size_t{width} * height * 4);
    for (const Case& c : cases) {
        Element element = test::element_of(c.kind);
        element.pos = {960, 540};
        element.rotation = c.rotation;
        element.emphasis = c.emphasis;
        element.exit = c.exit;
        element.anchor = c.anchor;
        element.scale = c.scale;
        element.fill = Rgb{240, 140, 120};
        for (const BoardViewport& view : views) {
            for (const float t : {0.05f, 0.2f, 0.7f, 1.3f, 2.9f}) {
                for (const float e : {0.0f, 0.4f}) {
                    SCOPED_TRACE(testing::Message() << c.what << ", zoom " << view.zoom << ", t "
                                                    << t << ", exit " << e);
                    gfx::Painter painter(rect, 1.0f);
                    paint_element(painter, with, view, element, 1.0f, e, t, false);
                    // The buffer is reused, so it is cleared to transparent each time. After that,
                    // an alpha above 0 can only come from this item.
                    std::ranges::fill(frame, 0);
                    gfx::Textures textures;
                    TextureStore store;
                    rasterise_painter(painter, fonts.fonts, textures, store, frame, width, height);
                    // Takes the same view, e, t and motion as the painting above. With other
                    // values the reach would belong to another moment and the comparison would
                    // mean nothing.
                    const gfx::Rect reach =
                        entered_item_reach(fonts, view, element, e, t, Motion::Lively);
                    uint32_t painted = 0;
                    uint32_t outside = 0;
                    for (uint32_t y = 0; y < height; ++y) {
                        for (uint32_t x = 0; x < width; ++x) {
                            if (frame[(std::size_t{y} * width + x) * 4 + 3] == 0) continue;
                            ++painted;
                            // Pixel x covers x to x + 1 and counts as inside if it overlaps the
                            // reach at all. With a reach from 10.3 to 100.3, pixels 10 and 100 are
                            // inside, 9 and 101 outside.
                            const bool in = reach.min.x < float(x) + 1.0f &&
                                            float(x) < reach.max.x &&
                                            reach.min.y < float(y) + 1.0f && float(y) < reach.max.y;
                            if (!in) ++outside;
                        }
                    }
                    // Without this, an item that painted nothing would pass the check below.
                    EXPECT_GT(painted, 0u);
                    EXPECT_EQ(outside, 0u) << "of " << painted;
                }
            }
        }
    }
}

// A circled text's loop goes round every glyph with room to spare, whatever the text's shape: one
// word, one long line, wide lines, lines stacked tall, typeset and handwritten. The loop is what
// the mark adds to the frame; no pixel of it comes within a few pixels of the text's ink.
TEST(ItemPainter, TheCircleMarkKeepsClearOfTheInkOfItsText) {
    const struct {
        const char* what;
        Text text;
    } cases[] = {
        {"one word", Text{"Green", 84, "Clean"}},
        {"one long line", Text{"Leaves are green because they reflect", 84, "Clean"}},
        {"two wide lines",
         Text{"Leaves are green because\nthey reflect green light.", 84, "Clean"}},
        {"lines stacked tall",
         Text{"Leaves are\ngreen\nbecause\nthey reflect\ngreen light.", 84, "Clean"}},
        {"handwritten lines", Text{"Plan it\nby hand", 70, handwriting_font}},
    };
    constexpr uint32_t width = 1920;
    constexpr uint32_t height = 1080;
    constexpr int clearance = 6;  // pixels; the view shows one a board unit
    const gfx::Rect rect{{0, 0}, {float(width), float(height)}};
    const BoardViewport whole{.rect = rect, .centre = {960, 540}};
    PaintContext with = context();
    // One fixed boil frame serves both pictures of a text, so the hand-drawn wobble does not
    // differ between them and only the mark does.
    with.boil_frame = 7;
    // Paints the element fully entered, at t = 5, on a transparent frame. The alpha of the result
    // therefore tells ink from empty board.
    const auto frame_of = [&](const Element& element) {
        gfx::Painter painter(rect, 1.0f);
        paint_element(painter, with, whole, element, 1, 0, 5, false);
        std::vector<uint8_t> frame(std::size_t{width} * height * 4);
        gfx::Textures textures;
        TextureStore store;
        rasterise_painter(painter, fonts().fonts, textures, store, frame, width, height);
        return frame;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Element element = test::element_of(c.text);
        element.pos = {960, 540};
        // Taken before the emphasis is set, so this picture holds the text alone.
        const std::vector<uint8_t> ink = frame_of(element);
        element.emphasis = Emphasis::Circle;
        const std::vector<uint8_t> circled = frame_of(element);
        // Index of the first of a pixel's four bytes; its alpha is three further on.
        const auto at = [&](int x, int y) { return (std::size_t(y) * width + std::size_t(x)) * 4; };
        uint32_t loop = 0;
        uint32_t too_close = 0;
        for (int y = 0; y < int(height); ++y) {
            for (int x = 0; x < int(width); ++x) {
                // A pixel that is the same in both pictures is not part of the loop. This also
                // skips the costly search below for nearly the whole frame.
                if (std::equal(&ink[at(x, y)], &ink[at(x, y)] + 4, &circled[at(x, y)])) continue;
                ++loop;
                bool near = false;
                // Looks for ink in a disc of radius 6 around the pixel and stops at the first
                // find. An offset of (4, 4) counts, as 32 is at most 36, while (5, 4) gives 41 and
                // does not. The offset (0, 0) is included, so a loop running over a glyph is
                // caught too.
                for (int dy = -clearance; dy <= clearance && !near; ++dy) {
                    for (int dx = -clearance; dx <= clearance && !near; ++dx) {
                        const int u = x + dx;
                        const int v = y + dy;
                        // The bounds come before the lookup, since near the frame's edge u and v
                        // can fall outside it and the index would leave the buffer.
                        near = dx * dx + dy * dy <= clearance * clearance && u >= 0 &&
                               u < int(width) && v >= 0 && v < int(height) && ink[at(u, v) + 3] > 0;
                    }
                }
                if (near) ++too_close;
            }
        }
        // A missing or tiny mark would have no pixels too close and pass the next check for
        // nothing, so the loop must first be of a real size.
        EXPECT_GT(loop, 1000u);
        EXPECT_EQ(too_close, 0u) << "of " << loop << " pixels of the loop";
    }
}

}  // namespace
}  // namespace tav
