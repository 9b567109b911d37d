/*
 * Tests the player bar at several depths: the press functions on a bare state, the texts drawn,
 * and pointer gestures on the bar laid out at a real window size. The pointer tests share one
 * fixture, which first sweeps the pointer along the bar's middle line to learn where the items
 * lie, then clicks or drags at those places and reads the play state or app that the drawing
 * changed. State lasts from frame to frame within a run, so later expectations build on earlier
 * clicks. The remaining tests check which project is shown for a chosen shape, and the shapes
 * painted for a single tile.
 */
#include "panels/player_bar.h"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/editing_layout.h"
#include "app/starter_project.h"
#include "gfx/recording.h"
#include "panels/editor_drawing.h"
#include "panels/shown_project.h"
#include "tests/panels/headless_ui.h"

namespace tav {
namespace {

// The bar's items from left to right, as a pointer meets them along the row.
enum BarItem { play, restart, slider, wide_tile, tall_tile, square_tile, close, bar_items };

// The player bar in its panel at the bottom of a window of `size`, as the playing frame lays it.
struct PlayerBarRun {
    explicit PlayerBarRun(Vec2 size) : ui(size), bar(playing_layout(size).bar) {
        ui.covering_window = false;
        app.project = starter_project();
        // The total of 12 and start of 3 are what later numbers rest on: a first Play keeps 3, and
        // half way along the slider is 6.
        state.total = 12.0f;
        state.time = 3.0f;
    }

    void draw() { drawing.player_bar(app, ui.ctx, bar, state); }

    // The bar's items along its middle line.
    std::vector<test::MetItem> items() {
        const float middle = (bar.min.y + bar.max.y) / 2.0f;
        // The sweep draws the bar as it goes, so each item's place comes from the drawing itself
        // and no test writes down coordinates of its own.
        return ui.items_along({bar.min.x, middle}, {bar.max.x, middle}, [&] { draw(); });
    }

    void click(Vec2 at) {
        ui.click(at, [&] { draw(); });
    }

    test::HeadlessUi ui;
    gfx::Rect bar;
    EditingPanelsState panels;
    // Stays declared after the panels state: members are initialised in declaration order, and
    // this initialiser uses that state.
    FrameDrawing drawing = editor_drawing(panels);
    EditorApp app;
    PlayState state;
};

// The part of the play state a press decides. An empty sound means no request was made, which
// differs from -1, the request that stops the sound, and from 0, the request to start at the
// beginning.
struct Play {
    bool running;
    float time;
    std::optional<float> sound;
    friend bool operator==(const Play&, const Play&) = default;
};

// Lets a failed comparison print both sides in words, for example "paused at 4.5, sound -1".
std::ostream& operator<<(std::ostream& out, const Play& p) {
    out << (p.running ? "running" : "paused") << " at " << p.time << ", sound ";
    if (p.sound) return out << *p.sound;
    return out << "untouched";
}

Play play_of(const PlayState& state) {
    return {state.running, state.time, state.sound_request};
}

// A play at or past the total goes back to 0, as 12 and 13 do against a total of 12. A time that
// is not a number fails every ordered comparison, so it has a row of its own. It appears only
// before the press, since it would not equal even itself in the expected state.
TEST(PlayerBar, PlayPauseAndRestartMoveTheTimeAndAskForSound) {
    enum class Press { play_pause, restart };
    const struct {
        const char* what;
        Press press;
        Play before;
        Play after;
    } cases[] = {
        {"play at the end starts again from 0",
         Press::play_pause,
         {false, 12.0f, {}},
         {true, 0.0f, 0.0f}},
        {"play past the end too", Press::play_pause, {false, 13.0f, {}}, {true, 0.0f, 0.0f}},
        {"play from no number", Press::play_pause, {false, std::nanf(""), {}}, {true, 0.0f, 0.0f}},
        {"play while paused resumes from there",
         Press::play_pause,
         {false, 4.5f, {}},
         {true, 4.5f, 4.5f}},
        {"pause stops the sound and keeps the time",
         Press::play_pause,
         {true, 4.5f, {}},
         {false, 4.5f, -1.0f}},
        {"restart while paused runs from 0", Press::restart, {false, 7.0f, {}}, {true, 0.0f, 0.0f}},
        {"restart while running", Press::restart, {true, 7.0f, 2.0f}, {true, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        PlayState state{.running = c.before.running,
                        .time = c.before.time,
                        .total = 12.0f,
                        .sound_request = c.before.sound};
        if (c.press == Press::play_pause) {
            press_play_pause(state);
        } else {
            press_restart(state);
        }
        EXPECT_EQ(play_of(state), c.after) << c.what;
    }
}

// Minutes are split off and seconds keep one decimal: 95.5 is 60 + 35.5 and reads 1:35.5. The
// preparing flag defaults to false, so only the last row names it.
TEST(PlayerBar, ShowsTheTimeOfTheTotalAndTheControlsOfTheState) {
    const struct {
        bool running;
        float time;
        float total;
        const char* time_label;
        const char* play_label;
        bool preparing = false;
    } cases[] = {
        {false, 61.3f, 95.5f, "1:01.3 / 1:35.5", "▶ Play"},
        {true, 3.5f, 12.0f, "0:03.5 / 0:12.0", "⏸ Pause"},
        {false, -2.0f, -1.0f, "0:00.0 / 0:00.0", "▶ Play"},  // never below 0
        {false, std::nanf(""), std::nanf(""), "0:00.0 / 0:00.0", "▶ Play"},
        {true, 0.0f, 12.0f, "Preparing…", "⏸ Pause", true},  // in the time's place
    };
    test::HeadlessUi ui;
    EditorApp app;
    for (const auto& c : cases) {
        PlayState state{
            .running = c.running, .time = c.time, .total = c.total, .preparing = c.preparing};
        const std::string texts = ui.rendered_texts([&] { player_bar(app, ui.ctx, state); });
        EXPECT_NE(texts.find(c.time_label), std::string::npos) << texts;
        // The separator between time and total must be gone too, which shows that the notice
        // replaces the time and is not added beside it.
        if (c.preparing) {
            EXPECT_EQ(texts.find(" / "), std::string::npos) << texts;
        }
        EXPECT_NE(texts.find(c.play_label), std::string::npos) << texts;
        EXPECT_NE(texts.find("⏮ Restart"), std::string::npos) << texts;
        EXPECT_NE(texts.find("✖ Close (Esc)"), std::string::npos) << texts;
    }
}

TEST(PlayerBar, ItsControlsActOnAClick) {
    PlayerBarRun run({1360, 820});
    const std::vector<test::MetItem> items = run.items();
    // The item names serve as indexes, from 0 for play to 6 for close, so the sweep must meet
    // exactly seven items. The assertion ends the test before a wrong count could shift the
    // indexes or run past the end.
    ASSERT_EQ(items.size(), std::size_t{bar_items});

    // The places were measured once, while paused, and are reused after the button's label changes
    // from Play to Pause, so each middle must still fall on its item.
    run.click(items[play].middle());
    // Time is still exactly 3 because nothing in these frames advances it. The extra parentheses
    // keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(play_of(run.state), (Play{true, 3.0f, 3.0f}));
    run.click(items[play].middle());
    EXPECT_EQ(play_of(run.state), (Play{false, 3.0f, -1.0f}));
    run.click(items[restart].middle());
    EXPECT_EQ(play_of(run.state), (Play{true, 0.0f, 0.0f}));

    // With nothing chosen the project's own shape is Wide, so the empty value is checked first to
    // show that the click stores a choice even for the same shape.
    EXPECT_EQ(run.app.preview_shape, std::nullopt);
    run.click(items[wide_tile].middle());
    EXPECT_EQ(run.app.preview_shape, Shape::Wide);
    run.click(items[square_tile].middle());
    EXPECT_EQ(run.app.preview_shape, Shape::Square);

    EXPECT_FALSE(run.state.close_asked);
    run.click(items[close].middle());
    EXPECT_TRUE(run.state.close_asked);
}

TEST(PlayerBar, TilesAreThirtyFourByTwentyEightWithTheHandAndTheirHoverText) {
    PlayerBarRun run({1360, 820});
    const std::vector<test::MetItem> items = run.items();
    ASSERT_EQ(items.size(), std::size_t{bar_items});
    for (const int tile : {wide_tile, tall_tile, square_tile}) {
        // The pointer meets a tile on 34 points of the row, less the last one it misses.
        EXPECT_NEAR(items[tile].last.x - items[tile].first.x, 33.0f, 1.0f);
        const float x = items[tile].middle().x;
        const float middle = (run.bar.min.y + run.bar.max.y) / 2.0f;
        // A second sweep, down the tile's own column, measures its height. Meeting exactly one
        // item means nothing else in the bar lies above or below the tile.
        const auto column =
            run.ui.items_along({x, run.bar.min.y}, {x, run.bar.max.y}, [&] { run.draw(); });
        ASSERT_EQ(column.size(), 1u);
        EXPECT_NEAR(column[0].last.y - column[0].first.y, 27.0f, 1.0f);
        EXPECT_NEAR(column[0].middle().y, middle, 1.0f) << "centred in the row";
    }
    // One frame with the button up only hovers the tile. The cursor and tooltip are read before
    // another frame begins, since Dear ImGui resets the cursor for each new frame.
    run.ui.frame(items[tall_tile].middle(), false, [&] { run.draw(); });
    EXPECT_EQ(ImGui::GetMouseCursor(), ImGuiMouseCursor_Hand);
    // This is the name Dear ImGui gives its first tooltip window. The window outlives the frame
    // that showed it, so finding it is not enough and its active flag is checked as well.
    ImGuiWindow* tooltip = ImGui::FindWindowByName("##Tooltip_00");
    ASSERT_NE(tooltip, nullptr);
    EXPECT_TRUE(tooltip->Active);
}

TEST(PlayerBar, TheSliderLeavesRoomForTheTilesAndIsNeverNarrowerThanAHundred) {
    {
        PlayerBarRun wide({1360, 820});
        const auto items = wide.items();
        ASSERT_EQ(items.size(), std::size_t{bar_items});
        // The content ends 14 points inside the bar; 250 of it stay for the tiles and Close.
        EXPECT_NEAR(items[slider].last.x, wide.bar.max.x - 14.0f - 250.0f, 1.5f);
        EXPECT_GT(items[slider].last.x - items[slider].first.x, 600.0f);
    }
    {
        PlayerBarRun narrow({420, 600});
        const auto items = narrow.items();
        // Only the first three items are needed here, so the narrow bar is not required to show
        // its tiles and Close along the row.
        ASSERT_GE(items.size(), std::size_t{slider + 1});
        EXPECT_NEAR(items[slider].last.x - items[slider].first.x, 99.0f, 1.0f);
    }
}

TEST(PlayerBar, LettingGoOfTheSliderMovesTheSoundOnlyWhilePlaying) {
    for (const bool running : {true, false}) {
        PlayerBarRun run({1360, 820});
        const auto items = run.items();
        ASSERT_EQ(items.size(), std::size_t{bar_items});
        // Set after the sweep, so both runs measure the items in the same paused state and differ
        // only during the drag.
        run.state.running = running;
        const Vec2 grab = items[slider].first + Vec2{4.0f, 0.0f};
        const Vec2 drop = items[slider].middle();
        // The drag takes three frames: press near the slider's left end, move to its middle while
        // held, then let go there. The sound request is expected only from the last one.
        run.ui.frame(grab, true, [&] { run.draw(); });
        run.ui.frame(drop, true, [&] { run.draw(); });
        // Asks whether a request exists at all; a request for time 0 would count as one.
        EXPECT_FALSE(run.state.sound_request) << "not while the slider is held";
        run.ui.frame(drop, false, [&] { run.draw(); });
        // Half way along the slider is about half the total.
        EXPECT_NEAR(run.state.time, 6.0f, 0.1f);
        if (running) {
            // An empty request equals no number, so this also fails when no request was made.
            EXPECT_EQ(run.state.sound_request, run.state.time);
        } else {
            EXPECT_EQ(run.state.sound_request, std::nullopt);
        }
        EXPECT_EQ(run.state.running, running);
    }
}

TEST(PlayerBar, ThePlayerShowsTheRefittedCopyOnlyOnceItIsMadeForTheChosenShape) {
    const Project project = starter_project();  // Wide
    // The copy differs from the project in shape alone, so the shape of the result tells which of
    // the two was shown.
    Project tall = project;
    tall.shape = Shape::Tall;
    const struct {
        const char* what;
        std::optional<Shape> chosen;
        std::optional<Project> copy;
        Shape shown;
    } cases[] = {
        {"no choice", std::nullopt, std::nullopt, Shape::Wide},
        {"the copy for the choice", Shape::Tall, tall, Shape::Tall},
        {"the copy not made yet", Shape::Tall, std::nullopt, Shape::Wide},
        {"a copy for another shape", Shape::Square, tall, Shape::Wide},
    };
    for (const auto& c : cases) {
        EditorApp app;
        app.project = project;
        app.preview_shape = c.chosen;
        app.shape_preview_project = c.copy;
        EXPECT_EQ(shown_project(app).shape, c.shown) << c.what;
    }
}

// Hovering lightens the grey of a tile that is not shown, from 52 to 70, but leaves the orange of
// the shown one as it is. The outlines keep their shape's proportions: 22.4 by 12.6 is 16:9, and 9
// by 16 is its upright form.
TEST(PlayerBar, TilesPictureTheirShapeInWhiteOnOrangeForTheShownShape) {
    const gfx::Color32 orange = gfx::premultiplied(232, 112, 46, 255);
    const auto grey = [](uint8_t v) { return gfx::premultiplied(v, v, v, 255); };
    const struct {
        Shape shape;
        bool shown;
        bool hovered;
        gfx::Color32 fill;
        Vec2 outline;
    } cases[] = {
        {Shape::Wide, false, false, grey(52), {22.4f, 12.6f}},
        {Shape::Tall, true, false, orange, {9.0f, 16.0f}},
        {Shape::Tall, true, true, orange, {9.0f, 16.0f}},
        {Shape::Square, false, true, grey(70), {14.0f, 14.0f}},
    };
    const gfx::Rect tile{{100, 10}, {134, 38}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.shape) << " shown " << c.shown
                                        << " hovered " << c.hovered);
        gfx::Painter painter(tile, 1.0f);
        paint_player_tile(painter, tile, c.shape, c.shown, c.hovered);
        const auto rects = gfx::shapes_of<gfx::RectShape>(painter);
        // The order matters below: the filled background is painted first and the white outline
        // over it.
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[0].rect, tile);
        EXPECT_EQ(rects[0].corner_radius, 6.0f);
        EXPECT_EQ(rects[0].fill, c.fill);
        const gfx::RectShape& outline = rects[1];
        EXPECT_EQ(outline.fill, gfx::transparent);
        EXPECT_EQ(outline.stroke, (gfx::Stroke{1.6f, gfx::white}));
        EXPECT_EQ(outline.corner_radius, 2.0f);
        EXPECT_NEAR(outline.rect.width(), c.outline.x, 1e-4f);
        EXPECT_NEAR(outline.rect.height(), c.outline.y, 1e-4f);
        // The outline is centred in the tile: (100 + 134) / 2 is 117 across, and (10 + 38) / 2 is
        // 24 down.
        EXPECT_FLOAT_EQ((outline.rect.min.x + outline.rect.max.x) / 2, 117.0f);
        EXPECT_FLOAT_EQ((outline.rect.min.y + outline.rect.max.y) / 2, 24.0f);
    }
}

}  // namespace
}  // namespace tav
