/*
 * Checks what the board shows at a given time: each item's progress, the item under the pen, glide
 * sources, exits and the camera view. Small projects are built from items with known move, draw
 * and pause times, which run one after another, so each expected value can be worked out by hand.
 * Most tests ask for one moment through a helper that takes the project alone; the long scans call
 * plan_camera once and then reuse that plan and one BoardState for hundreds of moments. Sizes come
 * from a fake measure, so no real font or picture decides a result.
 */
#include "model/camera_path.h"

#include <cmath>

#include <gtest/gtest.h>

#include "model/easing.h"
#include "model/emphasis_reach.h"
#include "model/shapes_p.h"
#include "model/timing.h"
#include "tests/model/fake_measure.h"

namespace tav {
namespace {

using testing::fake_element_size;
using testing::fake_measure;
using testing::sized_item;

// The item's step lasts move + draw + pause seconds and the next item's step starts where it ends,
// so item(1, 2, 1) placed first fills 0..4 s. Without a camera the view is computed from the
// board.
Element item(float move, float draw, float pause, std::optional<Camera> camera = std::nullopt) {
    Element e;
    e.kind = Drawing{"cat"};
    e.pos = {960, 540};
    e.move_secs = move;
    e.draw_secs = draw;
    e.pause_secs = pause;
    e.camera = camera;
    return e;
}

// Each phase lasts 1 s, so the text at index i starts its move at 3i seconds and draws from 3i +
// 1.
Element text(std::string words, Reveal reveal = Reveal::Draw) {
    Element e = item(1, 1, 1);
    e.kind = Text{std::move(words), 64, "Clean"};
    e.reveal = reveal;
    return e;
}

Project project_of(std::vector<Element> items) {
    Project p = new_project();
    p.elements = std::move(items);
    return p;
}

// Suits single moments, and picks up changes made to the project between two calls, which a plan
// made earlier would not reflect.
BoardState at(const Project& p, float t) {
    return camera_at(p, t, fake_measure());
}

TEST(CameraAt, EmptyProject) {
    const BoardState s = at(new_project(), 3.0f);
    EXPECT_TRUE(s.items.empty());
    EXPECT_FALSE(s.pen_item);
    EXPECT_EQ(s.view, (Camera{{0, 0}, 1}));
}

TEST(CameraAt, PhasesOfAnItem) {
    // Steps: item 0 moves 0..1, draws 1..3, pauses 3..4; item 1 moves 4..5, draws 5..7.
    const Project p = project_of({item(1, 2, 1), item(1, 2, 1)});
    struct Case {
        float t;
        std::optional<std::size_t> pen;
        float progress0, progress1, since0;
    };
    // A draw phase includes its start and excludes its end: the pen is on item 0 at 1.0 s but gone
    // at 3.0 s. Progress is the elapsed share of the draw time, so item 1 at 6.5 s has (6.5 - 5) /
    // 2 = 0.75. The time since drawn counts from the end of drawing, so item 0 at 4.5 s has 4.5 -
    // 3 = 1.5. Times before 0 and past the last step are valid too.
    const Case cases[] = {
        {-1.0f, std::nullopt, 0, 0, 0},
        {0.5f, std::nullopt, 0, 0, 0},
        {1.0f, 0, 0, 0, 0},
        {2.0f, 0, 0.5f, 0, 0},
        {3.0f, std::nullopt, 1, 0, 0},
        {4.5f, std::nullopt, 1, 0, 1.5f},
        {5.0f, 1, 1, 0, 2},
        {6.5f, 1, 1, 0.75f, 3.5f},
        {7.0f, std::nullopt, 1, 1, 4},
        {30.0f, std::nullopt, 1, 1, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const BoardState s = at(p, c.t);
        ASSERT_EQ(s.items.size(), 2u);
        EXPECT_EQ(s.pen_item, c.pen);
        EXPECT_FLOAT_EQ(s.items[0].progress, c.progress0);
        EXPECT_FLOAT_EQ(s.items[1].progress, c.progress1);
        EXPECT_FLOAT_EQ(s.items[0].since_drawn, c.since0);
    }
}

// A draw time of zero must not divide by zero or put the pen down: progress jumps from 0 to 1 at
// 1.0 s, the end of the move.
TEST(CameraAt, ItemWithoutDrawTimeIsCompleteOnceItsMoveEnds) {
    const Project p = project_of({item(1, 0, 1), item(1, 1, 1)});
    for (float t : {0.5f, 1.0f, 1.5f}) {
        const BoardState s = at(p, t);
        EXPECT_FALSE(s.pen_item.has_value()) << t;
        EXPECT_FLOAT_EQ(s.items[0].progress, t < 1.0f ? 0.0f : 1.0f) << t;
    }
}

TEST(CameraAt, ExitProgress) {
    Element fading = item(1, 3, 1);  // step ends at 5 s
    fading.exit = Exit::FadeOut;
    const Project p = project_of({fading, item(1, 1, 1), item(1, 1, 1)});
    struct Case {
        float t;
        float exit;
    };
    // The fade starts when the step ends and takes 0.6 s, so 5.3 s is halfway and 5.6 s is
    // complete. It then stays at 1, which keeps the item off the board.
    for (const Case& c :
         {Case{4.9f, 0}, Case{5.0f, 0}, Case{5.3f, 0.5f}, Case{5.6f, 1}, Case{20.0f, 1}}) {
        EXPECT_NEAR(at(p, c.t).items[0].exit_progress, c.exit, 1e-5f) << c.t;
    }
    // An item without an exit stays on the board, even long after the last step.
    for (float t : {4.0f, 10.0f, 50.0f})
        EXPECT_EQ(at(p, t).items[1].exit_progress, 0.0f);
}

TEST(DriftFactor, EasesOverTheShotWindow) {
    // Each window is a start and an end in seconds. At 6 s the first, 2..10, is half over, and
    // easing leaves one half unchanged: 1 + 0.06 * 0.5 = 1.03. Before the window the factor is 1,
    // and after it the full push is held. The second window is empty and counts as 0.01 s long,
    // which avoids a division by zero and puts its middle at 5.005 s.
    const std::vector<ShotWindow> windows{{2, 10}, {5, 5}};
    EXPECT_FLOAT_EQ(drift_factor(windows, 0.06f, 0, 1), 1.0f);
    EXPECT_FLOAT_EQ(drift_factor(windows, 0.06f, 0, 6), 1.03f);
    EXPECT_FLOAT_EQ(drift_factor(windows, 0.06f, 0, 10), 1.06f);
    EXPECT_FLOAT_EQ(drift_factor(windows, 0.06f, 0, 99), 1.06f);
    EXPECT_FLOAT_EQ(drift_factor(windows, 0.0f, 0, 6), 1.0f);
    EXPECT_NEAR(drift_factor(windows, 0.06f, 1, 5.005f), 1.03f, 1e-5f);  // at least 0.01 s long
}

// The shot starts when the move ends, so at 9 s it is (9 - 2) / 8 = 7/8 through. The closing
// zoom-out is switched off because it would otherwise change the view at 12 s, where the finished
// drift should hold.
TEST(CameraAt, DriftPushesInDuringTheShot) {
    const Camera view{{960, 540}, 1.0f};
    Project p = project_of({item(2, 6, 2, view)});  // shot window 2..10
    p.zoom_out_at_end = false;
    EXPECT_FLOAT_EQ(at(p, 6).view.zoom, 1.03f);
    EXPECT_FLOAT_EQ(at(p, 9).view.zoom, 1.0f + 0.06f * smooth(7.0f / 8.0f));
    EXPECT_FLOAT_EQ(at(p, 12).view.zoom, 1.06f);
    p.camera_drift = false;
    EXPECT_EQ(at(p, 6).view, view);
    EXPECT_EQ(at(p, 12).view, view);
}

TEST(CameraAt, DriftGrowsAboutTheContentPointOnTallBoards) {
    Project p = project_of({item(2, 6, 2, Camera{{540, 960}, 1.0f})});
    // With this shape the fixed point of the drift lies above the frame's centre, so the centre
    // itself has to shift: to keep board y 864 in place at zoom 1.03 it moves from 960 to 864 + 96
    // / 1.03, about 957.2.
    p.shape = Shape::Tall;
    // Zooming by 1.03 about (0, -96) keeps the board point 96 units above the centre in place.
    const Camera v = at(p, 6).view;
    EXPECT_FLOAT_EQ(v.zoom, 1.03f);
    EXPECT_NEAR(v.center.y - 96.0f / v.zoom, 960.0f - 96.0f, 1e-3f);
}

TEST(CameraAt, ShotsJoinViewsNearTheShotsFirstView) {
    // Own views 0.6 units apart in a row; steps of 1 s each.
    Project p = project_of({item(1, 1, 1, Camera{{0, 0}, 1}), item(1, 1, 1, Camera{{0.6f, 0}, 1}),
                            item(1, 1, 1, Camera{{1.2f, 0}, 1})});
    // A view is compared with the first view of the shot, not with its neighbour. The second is
    // 0.6 units from the first and joins it, sharing the window 1..6. The third is also 0.6 from
    // the second, but 1.2 from the first, so it opens a new shot at 7 s. Comparing neighbours
    // would let a long row of small shifts creep away in a single shot.
    const CameraPlan plan = plan_camera(p, fake_measure());
    EXPECT_FLOAT_EQ(plan.windows[0].start, 1);
    EXPECT_FLOAT_EQ(plan.windows[1].start, 1);
    EXPECT_FLOAT_EQ(plan.windows[1].end, 6);
    EXPECT_FLOAT_EQ(plan.windows[2].start, 7);
    EXPECT_FLOAT_EQ(plan.windows[2].end, 9);
    // The third item's move: no travel, its own view at drift 1.
    EXPECT_EQ(at(p, 6.5f).view, (Camera{{1.2f, 0}, 1}));
    // The second item's move: its view, drifting with the first shot.
    EXPECT_FLOAT_EQ(at(p, 3.5f).view.zoom, 1.03f);
}

// The first item has no earlier view to travel from, so the camera already stands at its view when
// the move begins.
TEST(CameraAt, FirstMoveShowsTheFirstViewExactly) {
    const Project p = project_of({item(2, 1, 1)});
    const Camera view = element_view(p, 0, fake_measure());
    EXPECT_EQ(at(p, 0.0f).view, view);
    EXPECT_EQ(at(p, 1.9f).view, view);
}

TEST(CameraAt, TravelBetweenShotsByStyle) {
    // From a view at zoom 1 (1.06 after drift) to one 960 units to the right at zoom 1.
    Project p =
        project_of({item(1, 1, 1, Camera{{960, 540}, 1}), item(1, 1, 1, Camera{{1920, 540}, 1})});
    p.motion = Motion::Lively;
    // The first step ends at 3 s and the second item's move runs 3..4, so this is the middle of
    // the travel.
    const float halfway = 3.5f;
    struct Case {
        CameraStyle style;
        float zoom;
        Vec2 center;
    };
    // The factor 1.0296 is the square root of 1.06, the geometric mean of the start zoom 1.06 and
    // the end zoom 1. The centre is halfway between 960 and 1920, which is 1440. Swoop follows the
    // same path as Smooth but pulls back by a further 0.9125, while Cut is already at the target.
    const Case cases[] = {
        {CameraStyle::Swoop, 1.0296f * 0.9125f * 1.01319f, {1440, 540}},
        {CameraStyle::Smooth, 1.0296f * 1.01319f, {1440, 540}},
        {CameraStyle::Cut, 1.0f, {1920, 540}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enum_name(c.style));
        p.camera_style = c.style;
        const Camera v = at(p, halfway).view;
        EXPECT_NEAR(v.zoom, c.zoom, 2e-4f);
        EXPECT_NEAR(v.center.x, c.center.x, 1e-2f);
        EXPECT_NEAR(v.center.y, c.center.y, 1e-2f);
    }
    // Cut jumps at the very start of the move and holds there.
    p.camera_style = CameraStyle::Cut;
    EXPECT_EQ(at(p, 3.0f).view, (Camera{{1920, 540}, 1}));
    EXPECT_EQ(at(p, 3.99f).view, (Camera{{1920, 540}, 1}));
    // Swoop starts from the previous shot's final camera.
    p.camera_style = CameraStyle::Swoop;
    EXPECT_NEAR(at(p, 3.0f).view.zoom, 1.06f, 1e-6f);
}

TEST(CameraAt, ClosingZoomOutReachesTheOverview) {
    Project p = project_of({item(1, 1, 1), item(1, 1, 1)});
    p.elements[1].pos = {3000, 2000};
    const CameraPlan plan = plan_camera(p, fake_measure());
    const float end = 6.0f;
    // At 6 s the last shot is over, so the camera holds the last view with its whole drift. The
    // planned view does not contain the drift, hence the factor 1.06. The zoom-out then takes 1.5
    // s and rests on the overview; when it is switched off, the drifted view is held instead.
    EXPECT_FLOAT_EQ(at(p, end).view.zoom, plan.views[1].zoom * 1.06f);
    EXPECT_EQ(at(p, end + 1.5f).view, plan.overview);
    EXPECT_EQ(at(p, end + 9.0f).view, plan.overview);
    const float mid = at(p, end + 0.75f).view.zoom;
    EXPECT_LT(mid, plan.views[1].zoom * 1.06f);
    EXPECT_GT(mid, plan.overview.zoom);
    p.zoom_out_at_end = false;
    EXPECT_FLOAT_EQ(at(p, end + 9.0f).view.zoom, plan.views[1].zoom * 1.06f);
}

TEST(SameText, ComparesContent) {
    auto drawing = [](std::string name) {
        Element e = item(1, 1, 1);
        e.kind = Drawing{std::move(name)};
        return e;
    };
    auto image = [](std::string path) {
        Element e = item(1, 1, 1);
        e.kind = Image{std::move(path), 10, 10};
        return e;
    };
    Element card = item(1, 1, 1);
    card.kind = Web{};
    struct Case {
        Element a, b;
        bool same;
    };
    // Runs of white space count as one space and those at the ends are dropped, but case and word
    // breaks matter. Items of different kinds differ even when they hold the same string, and a
    // Web card does not match even itself.
    const Case cases[] = {
        {text("big  ideas\n"), text(" big ideas"), true},
        {text("Big ideas"), text("big ideas"), false},
        {text("big ideas"), text("bigideas"), false},
        {drawing("cat"), drawing("cat"), true},
        {drawing("cat"), drawing("dog"), false},
        {image("a.png"), image("a.png"), true},
        {image("cat"), drawing("cat"), false},
        {card, card, false},
        {text("cat"), drawing("cat"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(same_text(c.a, c.b), c.same);
}

// Counts distinct words that occur in both texts, so a repeated word adds one. Three-letter words
// are ignored, while four characters are enough, digits included. Case folding goes beyond single
// letters: ß equals SS, so in the third line Grüße and Köln count and aus does not, which makes 2.
// An item that is not text shares nothing.
TEST(SharedWordCount, CountsLongWordsIgnoringCase) {
    EXPECT_EQ(shared_word_count(text("Big ideas"), text("big ideas")), 1u);
    EXPECT_EQ(shared_word_count(text("Ideas, IDEAS and more ideas!"), text("ideas")), 1u);
    EXPECT_EQ(shared_word_count(text("Grüße aus Köln"), text("GRÜSSE aus köln, grüße")), 2u);
    EXPECT_EQ(shared_word_count(text("the cat sat"), text("the cat sat")), 0u);
    EXPECT_EQ(shared_word_count(text("2024 plans"), text("plans for 2024")), 2u);
    EXPECT_EQ(shared_word_count(text("ideas"), item(1, 1, 1)), 0u);
}

TEST(CameraAt, GlideSources) {
    auto glide = [](std::string words) { return text(std::move(words), Reveal::Glide); };
    struct Case {
        const char* name;
        std::vector<Element> items;
        std::vector<std::optional<std::size_t>> sources;
    };
    Element leaving = text("Big ideas");
    leaving.exit = Exit::FadeOut;
    Element picture = item(1, 1, 1);
    picture.kind = Image{"a.png", 10, 10};
    Element picture_glide = picture;
    picture_glide.kind = Image{"b.png", 10, 10};
    picture_glide.reveal = Reveal::Glide;
    const std::optional<std::size_t> none;
    // The source is sought in order: an unused earlier item with the same text, then the one
    // sharing the most long words, then one of the same kind; items that have an exit are passed
    // over. In the repeated hello case item 2 takes item 1, item 3 takes item 2 and item 4 takes
    // item 3, leaving item 0 unused. In the tie case both candidates share only alpha, so the
    // later one, item 1, wins.
    const Case cases[] = {
        {"first never glides", {glide("a")}, {none}},
        {"only leaving items", {leaving, glide("Big ideas")}, {none, none}},
        {"same text, latest unused",
         {text("hello"), text("hello"), glide("hello"), glide("hello"), glide("hello")},
         {none, none, 1, 2, 3}},  // earlier Glides are matches too
        {"shared words", {text("big ideas"), text("other"), glide("Big ideas")}, {none, none, 0}},
        {"most shared words, later wins ties",
         {text("alpha beta gamma"), text("alpha beta"), text("gamma delta"),
          glide("alpha beta gamma")},
         {none, none, none, 0}},
        {"tie", {text("alpha"), text("alpha beta"), glide("alpha gamma")}, {none, none, 1}},
        {"same kind", {picture, text("words"), picture_glide}, {none, none, 0}},
        {"same kind text", {text("one"), picture, glide("two")}, {none, none, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoardState s = at(project_of(c.items), 0.0f);
        for (std::size_t i = 0; i < c.sources.size(); ++i) {
            EXPECT_EQ(s.items[i].glide_from, c.sources[i]) << i;
        }
    }
}

// The source goes at once, without a fade, as soon as the glide has any progress. Were it to go at
// the start of the move, the board would lack the text for that second.
TEST(CameraAt, GlideSourceVanishesWhenItsSuccessorStarts) {
    // Item 1 draws from 4 s on.
    const Project p = project_of({text("hello"), text("hello", Reveal::Glide)});
    EXPECT_EQ(at(p, 3.9f).items[0].exit_progress, 0.0f);
    EXPECT_EQ(at(p, 4.0f).items[0].exit_progress, 0.0f);  // progress still 0
    EXPECT_EQ(at(p, 4.1f).items[0].exit_progress, 1.0f);
}

TEST(CameraAt, PunchInOnEmphasis) {
    const Camera view{{960, 540}, 1};
    Element pulse = item(1, 1, 2, view);  // drawn at 2 s
    pulse.emphasis = Emphasis::Pulse;
    // Both items have the same view and the drift is off, so the only change of zoom left is the
    // punch-in.
    Project p = project_of({pulse, item(1, 1, 1, view)});
    p.camera_drift = false;
    struct Case {
        float t;
        float zoom;
    };
    // The push starts when the item is drawn at 2 s, reaches 1.045 after 0.35 s and holds. The
    // release is three quarters done at 4 s, where the item's step ends, and finishes by 4.25 s,
    // so it overlaps the next item's move and must not be cut off at the step's end.
    const Case cases[] = {
        {2.0f, 1.0f},
        {2.1f, 1.0f + 0.045f * entrance_ease(Motion::Lively, 0.1f / 0.35f)},
        {2.5f, 1.045f},
        {3.2f, 1.045f},
        {4.0f, 1.0f + 0.045f * (1.0f - smooth(0.75f))},  // during the next item's phases
        {4.25f, 1.0f},
        {9.0f, 1.0f},
    };
    for (const Case& c : cases) {
        const BoardState s = at(p, c.t);
        EXPECT_NEAR(s.view.zoom, c.zoom, 1e-5f) << c.t;
        EXPECT_NEAR(s.view.center.x, 960.0f, 1e-3f) << c.t;
    }
    p.punch_in = false;
    EXPECT_EQ(at(p, 2.5f).view, view);
    // Tall boards punch in twice as far.
    p.punch_in = true;
    p.shape = Shape::Tall;
    p.elements[0].camera = p.elements[1].camera = Camera{{960, 540}, 0.5f};
    // The push is a share of the view's own zoom: 0.5 grows by 9 %, twice the 4.5 % used above.
    EXPECT_NEAR(at(p, 2.5f).view.zoom, 0.5f * 1.09f, 1e-5f);
}

TEST(CameraAt, PunchInKeepsTheItemInTheSafeArea) {
    const Camera view{{960, 540}, 1};
    Element edge = item(1, 1, 2, view);
    edge.emphasis = Emphasis::Underline;
    // The underline's stroke reaches 4 units past the 220-unit box, which keeps 24 units from
    // the frame's edge even where the safe area is the whole frame.
    edge.pos = {138, 540};
    Project p = project_of({edge});
    p.camera_drift = false;
    // The item's left reach is 138 - 110 - 4 = 24 units from the frame's edge, exactly the margin,
    // so no push at all is left.
    EXPECT_EQ(at(p, 2.5f).view, view);
    // Near the edge the push-in stops where the item would come within the frame's margin, and
    // the item's centre keeps its place in the frame.
    p.elements[0].pos = {140, 540};
    const Camera v = at(p, 2.5f).view;
    // The item's centre lies 140 units from the frame's left edge and its box with the stroke
    // reaches 110 + 4 = 114 units to the left of it. Zooming about that centre may go on until 140
    // - 114 * zoom = 24, which gives 116 / 114.
    EXPECT_NEAR(v.zoom, 116.0f / 114.0f, 1e-5f);
    EXPECT_NEAR((140.0f - v.center.x) * v.zoom, 140.0f - 960.0f, 1e-2f);
    // Emphasis that does not punch, and an item that is leaving, get nothing.
    p.elements[0].pos = {960, 540};
    p.elements[0].emphasis = Emphasis::Wiggle;
    EXPECT_EQ(at(p, 2.5f).view, view);
}

// How far past a w by h box the emphasis paints at its widest, in board units: left, top, right,
// bottom (the marks' points, the loop's at its 3 % bulge, plus half their 5-unit stroke; the
// pulse's 6 % about the centre).
BoardRect emphasis_reach(Emphasis e, float w, float h) {
    switch (e) {
        case Emphasis::Circle: {
            // The radii are measured from the item's centre, so half the box is taken off below to
            // leave only the part past its edge.
            const Size loop = circle_radii({w, h}, 12);
            const float x = loop.w * 1.03f + 2.5f - w / 2;
            const float y = loop.h * 1.03f + 2.5f - h / 2;
            return {x, y, x, y};
        }
        case Emphasis::Underline:
            return {2.5f, 0, 2.5f, 8 + 2.5f + 2.5f - 4.0f / 6};
        case Emphasis::Highlight:
            return {8, 2, 8, 2};
        case Emphasis::Pulse:
            // Growing by 6 % about the centre adds half of that, 3 %, on each side.
            return {0.03f * w, 0.03f * h, 0.03f * w, 0.03f * h};
        // Emphasis without a case here adds nothing, so only the item's box is tested.
        default:
            return {};
    }
}

// Whether the item's box with its emphasis lies inside the safe area of `view`.
bool framed_whole(const Project& p, const Element& e, const Camera& view) {
    const ShapeFrame& f = shape_frame(p.shape);
    const SafeFractions safe = safe_fractions(p.shape, p.captions);
    // The safe fractions run from 0 to 1 across the frame, so 0.5 is its centre; dividing by the
    // zoom turns frame units into board units. With a centre of 960, a width of 1920 and zoom 1, a
    // fraction of 0 lands on board x 0.
    const float left = view.center.x + (safe.x0 - 0.5f) * f.width / view.zoom;
    const float top = view.center.y + (safe.y0 - 0.5f) * f.height / view.zoom;
    const float right = left + (safe.x1 - safe.x0) * f.width / view.zoom;
    const float bottom = top + (safe.y1 - safe.y0) * f.height / view.zoom;
    const Size size = fake_element_size(e);
    const BoardRect r = emphasis_reach(e.emphasis, size.w, size.h);
    // Absorbs float rounding, since a push that is stopped by the limit ends right on the edge.
    constexpr float slack = 0.01f;
    return e.pos.x - size.w / 2 - r.min_x >= left - slack &&
           e.pos.y - size.h / 2 - r.min_y >= top - slack &&
           e.pos.x + size.w / 2 + r.max_x <= right + slack &&
           e.pos.y + size.h / 2 + r.max_y <= bottom + slack;
}

TEST(CameraAt, PunchInAndDriftKeepTheFramedItemWithItsEmphasisInTheSafeArea) {
    struct Case {
        const char* what;
        Shape shape;
        Emphasis emphasis;
        Vec2 pos;
        Camera view;
        bool drift;
    };
    // Each item starts inside its view's safe area, close to an edge; a 220-unit drawing.
    const Case cases[] = {
        {"circle near the left edge",
         Shape::Wide,
         Emphasis::Circle,
         {192, 540},
         {{960, 540}, 1},
         false},
        {"underline near the bottom",
         Shape::Wide,
         Emphasis::Underline,
         {700, 955},
         {{960, 540}, 1},
         false},
        {"highlight near the left edge",
         Shape::Wide,
         Emphasis::Highlight,
         {120, 540},
         {{960, 540}, 1},
         false},
        {"pulse near the left edge",
         Shape::Wide,
         Emphasis::Pulse,
         {118, 540},
         {{960, 540}, 1},
         false},
        {"circle drifted on a tall board",
         Shape::Tall,
         Emphasis::Circle,
         {302, 900},
         {{540, 960}, 1},
         true},
        {"underline drifted and punched",
         Shape::Square,
         Emphasis::Underline,
         {540, 890},
         {{540, 540}, 1},
         true},
        {"plain item drifted to the edge",
         Shape::Wide,
         Emphasis::None,
         {112, 540},
         {{960, 540}, 1},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Element e = item(1, 1, 2, c.view);
        e.emphasis = c.emphasis;
        e.pos = c.pos;
        // The second item has the same view, so no travel takes the camera away from the tested
        // item while its punch-in is released.
        Project p = project_of({e, item(1, 1, 1, c.view)});
        p.shape = c.shape;
        p.camera_drift = c.drift;
        p.zoom_out_at_end = false;
        // The item must be whole before any zoom is applied; otherwise a failure in the scan could
        // come from the case's own numbers.
        EXPECT_TRUE(framed_whole(p, e, c.view));
        const CameraPlan plan = plan_camera(p, fake_measure());
        BoardState s;
        // The two steps last 4 + 3 = 7 s, so scanning to 8 s also covers a held second after the
        // end. Time is computed from the whole step number, so rounding does not add up.
        for (int step = 0; step <= 800; ++step) {
            const float t = 0.01f * static_cast<float>(step);
            camera_at(p, plan, t, s);
            if (!framed_whole(p, e, s.view)) {
                ADD_FAILURE() << "cut at " << t << " s";
                // One report per case is enough: the first cut time tells where the limit was
                // passed.
                break;
            }
        }
    }
}

// The items on the board at `s` that the frame of its view cuts: partly inside, partly outside.
std::vector<std::size_t> cut_items(const Project& p, const BoardState& s) {
    // Half the frame in board units, so a larger zoom shows less of the board.
    const float hw = shape_frame(p.shape).width / (2 * s.view.zoom);
    const float hh = shape_frame(p.shape).height / (2 * s.view.zoom);
    constexpr float slack = 0.5f;
    std::vector<std::size_t> cut;
    for (std::size_t i = 0; i < p.elements.size(); ++i) {
        // Only items that are on the board count: drawing has begun and the exit is not complete.
        // A half-faded item can still be cut.
        if (!(s.items[i].progress > 0 && s.items[i].exit_progress < 1)) continue;
        const Element& e = p.elements[i];
        const Size size = fake_element_size(e);
        // The four distances run inwards from the frame's edges to the item's edges, so a negative
        // one means the item sticks out on that side.
        const float left = e.pos.x - size.w / 2 - (s.view.center.x - hw);
        const float right = s.view.center.x + hw - (e.pos.x + size.w / 2);
        const float top = e.pos.y - size.h / 2 - (s.view.center.y - hh);
        const float bottom = s.view.center.y + hh - (e.pos.y + size.h / 2);
        const bool inside = left > -slack && right > -slack && top > -slack && bottom > -slack;
        // Adding the item's size gives the distance to its far edge. An item 220 wide with left at
        // -220 ends exactly on the frame's edge and counts as outside, so merely touching is no
        // cut.
        const bool outside = left + size.w < slack || right + size.w < slack ||
                             top + size.h < slack || bottom + size.h < slack;
        if (!inside && !outside) cut.push_back(i);
    }
    return cut;
}

TEST(CameraAt, ComputedViewsCutNoItemOnTheBoard) {
    enum class Expect { Moves, ZoomsOut, Stays };
    struct Case {
        const char* what;
        Shape shape;
        std::vector<Element> earlier;
        bool drift;
        Expect expect;
    };
    // Its step ends at 3 s and the fade takes 0.6 s, so it is gone before the framed item draws at
    // 4 s and should not influence the view.
    Element gone = sized_item({300, 540}, 400, 300);
    gone.exit = Exit::FadeOut;
    const Case cases[] = {
        {"partly in at the left comes in",
         Shape::Wide,
         {sized_item({300, 540}, 400, 300)},
         true,
         Expect::Moves},
        {"too wide to come in goes out",
         Shape::Wide,
         {sized_item({-400, 540}, 1600, 200)},
         true,
         Expect::Moves},
        {"cut on a tall board",
         Shape::Tall,
         {sized_item({80, 700}, 300, 300)},
         true,
         Expect::Moves},
        {"a backdrop behind the item is taken in",
         Shape::Wide,
         {sized_item({960, 540}, 1500, 700)},
         true,
         Expect::ZoomsOut},
        {"held near the edge, clear of its margin, through the punch-in",
         Shape::Wide,
         {sized_item({400, 540}, 200, 200)},
         false,
         Expect::Stays},
        {"gone before the item draws", Shape::Wide, {gone}, true, Expect::Stays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Element> items;
        for (Element e : c.earlier) {
            e.move_secs = 1;
            e.draw_secs = 1;
            e.pause_secs = 1;
            items.push_back(e);
        }
        // This item is last and has no camera of its own, so its view is computed; the earlier
        // items are what may push that view aside or widen it.
        Element framed =
            sized_item(c.shape == Shape::Wide ? Vec2{960, 540} : Vec2{540, 960},
                       c.shape == Shape::Wide ? 400 : 300, c.shape == Shape::Wide ? 300 : 200);
        framed.move_secs = 1;
        framed.draw_secs = 1;
        // The long pause leaves room for the circle's punch-in to be reached and released within
        // the scan.
        framed.pause_secs = 3;
        framed.emphasis = Emphasis::Circle;
        items.push_back(framed);
        Project p = project_of(items);
        p.shape = c.shape;
        p.camera_drift = c.drift;
        p.zoom_out_at_end = false;
        const std::size_t last = items.size() - 1;

        const CameraPlan plan = plan_camera(p, fake_measure());
        // The view this item would get on an empty board is the baseline that each expectation
        // compares with.
        const Camera alone = element_view(project_of({framed}), 0, fake_measure());
        const Camera view = plan.views[last];
        switch (c.expect) {
            case Expect::Moves:
                // Shifting sideways is enough to bring the neighbour in or leave it out, so the
                // zoom must stay as it was.
                EXPECT_NE(view.center, alone.center);
                EXPECT_FLOAT_EQ(view.zoom, alone.zoom);
                break;
            case Expect::ZoomsOut:
                // The backdrop lies behind the framed item and cannot be left out, so the view
                // widens to hold both, though never beyond the overview.
                EXPECT_LT(view.zoom, alone.zoom);
                EXPECT_GE(view.zoom, plan.overview.zoom);
                break;
            case Expect::Stays:
                EXPECT_EQ(view, alone);
                break;
        }
        EXPECT_TRUE(framed_whole(p, framed, view));
        const StepTimes times = step_times(p.elements, last);
        BoardState s;
        // The scan starts with the drawing, because during the move the camera may still be
        // travelling across other items. For one earlier item it covers 4 s to 9 s: the draw, the
        // pause and one second of hold.
        for (float t = times.draw_start; t <= times.step_end + 1; t += 0.01f) {
            camera_at(p, plan, t, s);
            if (!cut_items(p, s).empty()) {
                ADD_FAILURE() << "item " << cut_items(p, s)[0] << " cut at " << t << " s";
                break;
            }
        }
    }
}

}  // namespace
}  // namespace tav
