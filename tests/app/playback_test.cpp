#include "app/playback.h"

#include <signal.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/edit_history.h"
#include "app/editing_layout.h"
#include "model/reframe.h"
#include "platform/child_process.h"
#include "render/element_size.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();

struct Slot {
    float move = 0.0f;
    float draw = 0.0f;
    float pause = 0.0f;
};

// Rockets with these slots; no closing zoom and no end hold, so the slots alone make the length.
Project project_of_slots(const std::vector<Slot>& slots) {
    Project project = new_project();
    project.zoom_out_at_end = false;
    project.end_hold_secs = 0.0f;
    for (const Slot& slot : slots) {
        Element item = new_element(project, Drawing{"Rocket"}, {0, 0});
        item.move_secs = slot.move;
        item.draw_secs = slot.draw;
        item.pause_secs = slot.pause;
        project.elements.push_back(std::move(item));
    }
    return project;
}

// An editor on `project`, recorded as it is.
void open_clean(test::EditorFixture& f, Project project) {
    f.app->project = std::move(project);
    f.app->committed = f.app->project;
}

// A process standing in for a playing sound preview.
ChildProcess sleeping_player() {
    return ChildProcess::start({.args = {"sleep", "30"}, .output = ChildStdout::discarded}).value();
}

// What the player's panels were given, frame by frame, and the order they drew in.
struct PlayerPanelLog {
    std::vector<std::string> drawn;
    std::vector<gfx::Rect> rects;
    std::vector<PlayState> bar_saw;
    // Run by the bar after it logged, to stand in for a click.
    std::function<void(PlayState&)> click = [](PlayState&) {};

    FrameDrawing drawing() {
        FrameDrawing drawing;
        drawing.player_bar = [this](EditorApp&, GuiCtx&, const gfx::Rect& rect, PlayState& state) {
            drawn.push_back("bar");
            rects.push_back(rect);
            bar_saw.push_back(state);
            click(state);
        };
        drawing.presentation = [this](EditorApp&, GuiCtx&, const gfx::Rect& rect, PlayState&) {
            drawn.push_back("presentation");
            rects.push_back(rect);
        };
        return drawing;
    }
};

// A frame of `interval` seconds at input time `time`, with these key presses.
void play_frame(test::EditorFixture& f, const FrameDrawing& drawing, double time,
                double interval = 0.1, std::vector<KeyPress> presses = {}) {
    GuiCtx& ctx = f.next_frame(time);
    ctx.frame_interval = interval;
    ctx.keys = std::move(presses);
    playing_frame(*f.app, ctx, drawing);
}

struct BeatCase {
    const char* name;
    Slot first;           // the item before the one that may move
    float pause_after;    // the first item's pause after start_playback
    std::size_t records;  // undo steps start_playback adds to a pending edit's one
};

// 120 beats per minute: a beat every 0.5 s. The second item starts drawing at the first's end.
TEST(StartPlayback, MovesADrawStartNearABeatOntoItAsAStepOfItsOwn) {
    const std::vector<BeatCase> cases = {
        {"2.06 moves to 2.0", {0.0f, 1.56f, 0.5f}, 0.44f, 2},
        {"2.3 is too far from a beat", {0.0f, 1.8f, 0.5f}, 0.5f, 1},
        {"2.005 is close enough", {0.0f, 1.505f, 0.5f}, 0.5f, 1},
        {"the pause would shrink below 0.15", {0.0f, 1.9f, 0.2f}, 0.2f, 1},
    };
    for (const BeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::EditorFixture f;
        Project project = project_of_slots({c.first, {0.0f, 1.0f, 0.5f}});
        project.music = "song.wav";
        project.music_bpm = 120.0f;
        project.beat_sync = true;
        open_clean(f, project);
        f.app->project.title = "pending edit";
        start_playback(*f.app, f.ctx, 0.0f);
        EXPECT_NEAR(f.app->project.elements[0].pause_secs, c.pause_after, 1e-6f);
        ASSERT_EQ(f.app->undo_stack.size(), c.records);
        // The edit before the start is a step of its own, apart from the adjustment.
        EXPECT_EQ(f.app->undo_stack[0].title, project.title);
        EXPECT_EQ(f.app->committed, f.app->project);
    }
}

TEST(StartPlayback, LeavesTimingAloneWithoutTwoItemsMusicOrTempo) {
    const std::vector<std::pair<const char*, std::function<void(Project&)>>> cases = {
        {"one item", [](Project& p) { p.elements.pop_back(); }},
        {"no music", [](Project& p) { p.music.reset(); }},
        {"no tempo", [](Project& p) { p.music_bpm.reset(); }},
        {"a tempo of 0", [](Project& p) { p.music_bpm = 0.0f; }},
        {"beat sync off", [](Project& p) { p.beat_sync = false; }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        test::EditorFixture f;
        Project project = project_of_slots({{0.0f, 1.56f, 0.5f}, {0.0f, 1.0f, 0.5f}});
        project.music = "song.wav";
        project.music_bpm = 120.0f;
        project.beat_sync = true;
        change(project);
        open_clean(f, project);
        start_playback(*f.app, f.ctx, 0.0f);
        EXPECT_EQ(f.app->project, project);
        EXPECT_TRUE(f.app->undo_stack.empty());
    }
}

TEST(StartPlayback, PlaysFromTheTimeAndDropsTheRefittedCopy) {
    test::EditorFixture f;
    f.app->shape_preview_project = f.app->project;
    f.app->sound_preview = sleeping_player();
    const pid_t player = f.app->sound_preview->pid();
    start_playback(*f.app, f.ctx, 2.5f);
    EXPECT_TRUE(f.app->playing && f.app->running);
    EXPECT_EQ(f.app->play_time, 2.5f);
    EXPECT_FALSE(f.app->shape_preview_project);
    // Without ffplay the old preview is stopped and none starts; playing goes on all the same.
    EXPECT_FALSE(f.app->sound_preview);
    EXPECT_NE(kill(player, 0), 0);
}

TEST(PlaybackTotal, IsTheLaterOfTheVoiceEndAndTheTimeline) {
    struct Case {
        const char* name;
        bool zoom_out;
        float end_hold;
        float first_draw;
        bool voice;
        float total;
    };
    // Slots of 2.5 s each; the voice clip starts with the first item's drawing at 0.5 s and
    // lasts 5 s, so it ends at 5.5 s, 6.3 s with the time after the last clip.
    const std::vector<Case> cases = {
        {"the voice ends later", false, 0.0f, 1.5f, true, 6.3f},
        {"the zoom-out and end hold end later", true, 2.0f, 1.5f, true, 8.5f},
        {"no voice", true, 2.0f, 1.5f, false, 8.5f},
        {"a timeline that is not a number", false, 0.0f, nan, true, 6.3f},
        {"nothing is a number", false, 0.0f, nan, false, 0.0f},
        {"a negative end hold", false, -9.0f, 1.5f, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project project = project_of_slots({{0.5f, c.first_draw, 0.5f}, {0.5f, 1.5f, 0.5f}});
        project.zoom_out_at_end = c.zoom_out;
        project.end_hold_secs = c.end_hold;
        if (c.voice) {
            project.elements[0].narration.emplace();
            project.elements[0].narration->audio = "voice.wav";
            project.elements[0].narration->secs = 5.0f;
        }
        EXPECT_NEAR(playback_total(project), c.total, 1e-5f);
    }
}

TEST(PlayingFrame, AdvancesByTheFrameIntervalUpToATenth) {
    struct Case {
        const char* name;
        float from;
        double interval;
        float to;
        bool running_after;
    };
    // Two 2.5 s slots: 5 s long.
    const std::vector<Case> cases = {
        {"a quick frame", 1.0f, 0.02, 1.02f, true},
        {"a frame that took 0.5 s", 1.0f, 0.5, 1.1f, true},
        {"an interval that is not a number", 1.0f, std::nan(""), 1.1f, true},
        {"the end", 4.95f, 0.1, 5.0f, false},
        {"a time past the end", 7.0f, 0.1, 5.0f, false},
        {"a time that is not a number", nan, 0.1, 5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::EditorFixture f;
        open_clean(f, project_of_slots({{0.5f, 1.5f, 0.5f}, {0.5f, 1.5f, 0.5f}}));
        f.app->playing = f.app->running = true;
        f.app->play_time = c.from;
        PlayerPanelLog log;
        play_frame(f, log.drawing(), 3.0, c.interval);
        EXPECT_NEAR(f.app->play_time, c.to, 1e-6f);
        EXPECT_EQ(f.app->running, c.running_after);
        EXPECT_EQ(f.ctx.repaint_at, 3.0);
        ASSERT_EQ(log.bar_saw.size(), 1u);
        EXPECT_EQ(log.bar_saw[0].total, 5.0f);
        EXPECT_FALSE(log.bar_saw[0].awaiting_advance);
    }
}

TEST(PlayingFrame, TheEndStopsTheSoundAndStaysOnTheLastFrame) {
    test::EditorFixture f;
    open_clean(f, project_of_slots({{0.5f, 1.5f, 0.5f}}));
    f.app->playing = f.app->running = true;
    f.app->play_time = 2.45f;
    f.app->sound_preview = sleeping_player();
    PlayerPanelLog log;
    const FrameDrawing drawing = log.drawing();
    play_frame(f, drawing, 1.0);
    EXPECT_FALSE(f.app->sound_preview);
    EXPECT_EQ(f.app->play_time, 2.5f);
    EXPECT_FALSE(f.app->running);
    EXPECT_TRUE(f.app->playing);

    // Later frames show the end, paused, and ask for nothing.
    play_frame(f, drawing, 2.0);
    EXPECT_EQ(f.app->play_time, 2.5f);
    EXPECT_FALSE(f.app->running);
    EXPECT_FALSE(f.ctx.repaint_at);
    EXPECT_FALSE(log.bar_saw.back().sound_request);
}

TEST(PlayingFrame, ClickToAdvanceHaltsAtEachDrawEndUntilAskedToGoOn) {
    // Draw ends at 1.5 s and 4.0 s; 5 s long.
    const std::vector<std::pair<const char*, KeyPress>> resumes = {
        {"right arrow", {keys::right}},
        {"page down", {keys::page_down}},
        {"enter with a modifier", {keys::enter, true, true}},
    };
    for (const auto& [name, press] : resumes) {
        SCOPED_TRACE(name);
        test::EditorFixture f;
        Project project = project_of_slots({{0.5f, 1.0f, 0.5f}, {0.5f, 2.0f, 0.5f}});
        project.click_to_advance = true;
        open_clean(f, project);
        f.app->playing = f.app->running = true;
        f.app->play_time = 1.45f;
        f.app->sound_preview = sleeping_player();
        PlayerPanelLog log;
        const FrameDrawing drawing = log.drawing();

        // The frame passing 1.5 s stops there and asks the sound to stop.
        play_frame(f, drawing, 1.0);
        EXPECT_EQ(f.app->play_time, 1.5f);
        EXPECT_FALSE(f.app->running);
        EXPECT_EQ(log.bar_saw.back().sound_request, -1.0f);
        EXPECT_TRUE(log.bar_saw.back().awaiting_advance);
        EXPECT_FALSE(f.app->sound_preview);

        // Other keys leave it waiting.
        play_frame(f, drawing, 2.0, 0.1, {{keys::left}, {keys::space}});
        EXPECT_FALSE(f.app->running);
        EXPECT_TRUE(log.bar_saw.back().awaiting_advance);
        EXPECT_FALSE(log.bar_saw.back().sound_request);

        // The key goes on with sound from the halt, and the next frame passes it.
        play_frame(f, drawing, 3.0, 0.1, {press});
        EXPECT_TRUE(f.app->running);
        EXPECT_FALSE(log.bar_saw.back().awaiting_advance);
        EXPECT_EQ(log.bar_saw.back().sound_request, 1.5f);
        EXPECT_EQ(f.app->play_time, 1.5f);
        play_frame(f, drawing, 4.0);
        EXPECT_NEAR(f.app->play_time, 1.6f, 1e-6f);
        EXPECT_TRUE(f.app->running);
    }
}

TEST(PlayingFrame, ClickToAdvanceHaltsOncePerFrameAndTheLastDrawEndIsTheEnd) {
    // Draw ends at 0.05, 0.1 and 0.5 s, the first two within one frame; the last is the end.
    test::EditorFixture f;
    Project project =
        project_of_slots({{0.0f, 0.05f, 0.0f}, {0.0f, 0.05f, 0.0f}, {0.0f, 0.4f, 0.0f}});
    project.click_to_advance = true;
    open_clean(f, project);
    f.app->playing = f.app->running = true;
    PlayerPanelLog log;
    const FrameDrawing drawing = log.drawing();
    play_frame(f, drawing, 1.0);
    EXPECT_NEAR(f.app->play_time, 0.05f, 1e-6f);
    play_frame(f, drawing, 2.0, 0.1, {{keys::right}});
    play_frame(f, drawing, 3.0);
    EXPECT_NEAR(f.app->play_time, 0.1f, 1e-6f);
    EXPECT_TRUE(log.bar_saw.back().awaiting_advance);
    play_frame(f, drawing, 4.0, 0.1, {{keys::right}});
    for (int frame = 0; frame < 5; ++frame)
        play_frame(f, drawing, 5.0 + frame);
    EXPECT_NEAR(f.app->play_time, 0.5f, 1e-6f);
    EXPECT_FALSE(f.app->running);
    EXPECT_FALSE(log.bar_saw.back().awaiting_advance);
}

TEST(PlayingFrame, DrawsTheBarThenThePresentationAndTakesBackTheirValues) {
    test::EditorFixture f;
    open_clean(f, project_of_slots({{0.5f, 1.5f, 0.5f}}));
    f.app->playing = true;
    f.app->play_time = 1.0f;
    PlayerPanelLog log;
    // The bar's slider moves the time and pauses.
    log.click = [](PlayState& state) {
        state.time = 2.0f;
        state.running = false;
    };
    play_frame(f, log.drawing(), 1.0);
    const PlayingLayout layout = playing_layout(f.ctx.window_size);
    EXPECT_EQ(log.drawn, (std::vector<std::string>{"bar", "presentation"}));
    EXPECT_EQ(log.rects, (std::vector<gfx::Rect>{layout.bar, layout.presentation}));
    EXPECT_EQ(f.app->play_time, 2.0f);
    EXPECT_FALSE(f.app->running);
    EXPECT_TRUE(f.app->playing);
}

TEST(PlayingFrame, TheCloseControlReturnsToEditingWithoutSound) {
    test::EditorFixture f;
    f.app->playing = f.app->running = true;
    f.app->play_time = 1.0f;
    f.app->sound_preview = sleeping_player();
    PlayerPanelLog log;
    log.click = [](PlayState& state) {
        state.close_asked = true;
        state.time = 3.0f;
    };
    play_frame(f, log.drawing(), 1.0);
    EXPECT_FALSE(f.app->playing);
    EXPECT_FALSE(f.app->sound_preview);
    EXPECT_NEAR(f.app->play_time, 1.0f, 1e-6f);
    EXPECT_TRUE(test::no_children_left());
}

TEST(PlayingFrame, RefitsACopyForAnotherShapeOncePerStart) {
    test::EditorFixture f;
    f.app->project.title = "first";
    f.app->preview_shape = Shape::Tall;
    start_playback(*f.app, f.ctx, 0.0f);
    PlayerPanelLog log;
    const FrameDrawing drawing = log.drawing();
    play_frame(f, drawing, 1.0);
    ASSERT_TRUE(f.app->shape_preview_project);
    EXPECT_EQ(*f.app->shape_preview_project,
              reframe_project(f.app->project, Shape::Tall, item_measure(f.fonts)));
    EXPECT_NE(*f.app->shape_preview_project, f.app->project);

    // Not made anew while playing, but after the next start.
    f.app->project.title = "second";
    play_frame(f, drawing, 2.0);
    EXPECT_EQ(f.app->shape_preview_project->title, "first");
    start_playback(*f.app, f.ctx, 0.0f);
    play_frame(f, drawing, 3.0);
    EXPECT_EQ(f.app->shape_preview_project->title, "second");

    // Another shape asked for while playing gets its own copy; the project's own shape none.
    f.app->preview_shape = Shape::Square;
    play_frame(f, drawing, 4.0);
    EXPECT_EQ(f.app->shape_preview_project->shape, Shape::Square);
    f.app->preview_shape = Shape::Wide;
    start_playback(*f.app, f.ctx, 0.0f);
    play_frame(f, drawing, 5.0);
    EXPECT_FALSE(f.app->shape_preview_project);
}

}  // namespace
}  // namespace tav
