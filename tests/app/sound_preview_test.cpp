#include "app/sound_preview.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/frame_drawing.h"
#include "app/job_start.h"
#include "app/job_workers.h"
#include "app/play_state.h"
#include "app/playback.h"
#include "app/task_drain.h"
#include "platform/process.h"
#include "sound/soundtrack_mix.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/fake_dialog_programs.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/slow_ffmpeg.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Signal 0 delivers nothing and just checks that the process exists. An ended child that nobody
// has waited for still exists as a zombie, so false here means the player was both ended and
// reaped.
bool alive(pid_t pid) {
    return kill(pid, 0) == 0;
}

// An editor whose project has a music track and lasts `secs`, its mixes kept in a folder of the
// test's own; ffplay plays without a sound device.
struct SoundWorld {
    // Move, pause and end hold are all zero, so the drawing time alone sets the project's length.
    // Sound effects are off, which leaves the music as the one thing to hear.
    explicit SoundWorld(float secs = 1.0f) {
        const fs::path music = temp.path() / "tone.wav";
        const auto made =
            run_process({.args = {"ffmpeg", "-v", "error", "-f", "lavfi", "-i",
                                  "sine=frequency=440:duration=1.5", music.string()}});
        EXPECT_TRUE(made && made->exit_code == 0);
        Project& project = f.app->project;
        project = new_project();
        project.zoom_out_at_end = false;
        project.end_hold_secs = 0.0f;
        project.sfx = false;
        project.music = music.string();
        Element item = new_element(project, Drawing{"Rocket"}, {0, 0});
        item.move_secs = 0.0f;
        item.draw_secs = secs;
        item.pause_secs = 0.0f;
        project.elements.push_back(item);
        f.app->committed = project;
        f.app->ffplay_found = true;
        // The waker runs on the worker's thread, so it does no more than release the semaphore;
        // the editor's state changes later, on the thread that drains. The captured `this` stays
        // valid because the semaphore member keeps the struct from being copied or moved.
        f.ctx.waker = std::make_shared<Waker>();
        f.ctx.waker->set([this] { wakes.release(); });
    }

    // Waits for the soundtrack job's outcome and takes it in as the editor's frame does.
    void finish_mix() {
        // The semaphore counts, so a wake that comes before this wait isn't lost. On a timeout the
        // ASSERT leaves this helper, not the calling test, and nothing is drained.
        ASSERT_TRUE(wakes.try_acquire_for(60s)) << "the mix never came back";
        drain_task_outcomes(*f.app, f.ctx);
    }

    // play_sound_preview, and the mix it waits for, if any.
    void play(float t) {
        play_sound_preview(*f.app, f.ctx, t);
        // A cached mix starts no job and so sends no wake; waiting without this check would run
        // into the timeout.
        if (sound_preparing(*f.app)) finish_mix();
    }

    // The order of these members matters: the variables are built from the folder's path, and they
    // come before the editor so that it starts with them set.
    test::TempDir temp;
    test::ScopedEnv data_home{"XDG_DATA_HOME", (temp.path() / "share").string()};
    test::ScopedEnv cache_home{"XDG_CACHE_HOME", (temp.path() / "cache").string()};
    test::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    test::EditorFixture f;
    std::counting_semaphore<8> wakes{0};
};

// The start time is rounded to two decimals, 3.456 becoming 3.46, while a negative time and NaN
// both become 0.00.
TEST(SoundPreview, StartsFfplayFromTheTimeWithTwoDecimals) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<float, std::string>> cases = {
        {3.456f, "3.46"}, {12.5f, "12.50"}, {-2.0f, "0.00"}, {nan, "0.00"}};
    SoundWorld world;
    // A stand-in ffplay that logs its arguments; ffmpeg stays the real one for the mix.
    const fs::path ffmpeg = find_program("ffmpeg").value();
    const test::FakeDialogPrograms fakes;
    fakes.write("ffplay", "");
    fs::create_symlink(ffmpeg, fakes.bin() / "ffmpeg");
    EditorApp& app = *world.f.app;
    for (const auto& [t, shown] : cases) {
        SCOPED_TRACE(shown);
        world.play(t);
        ASSERT_TRUE(app.sound_preview);
        ASSERT_TRUE(app.sound_preview->wait());
        const std::vector<std::string> args = fakes.args("ffplay").value();
        ASSERT_EQ(args.size(), 7u);
        EXPECT_EQ(
            std::vector(args.begin(), args.end() - 1),
            (std::vector<std::string>{"-nodisp", "-autoexit", "-loglevel", "quiet", "-ss", shown}));
        EXPECT_TRUE(fs::is_regular_file(args.back()));
        EXPECT_TRUE(args.back().starts_with((world.temp.path() / "share").string()));
        reap_sound_preview(app, world.f.next_frame(1.0));
        EXPECT_FALSE(app.sound_preview);
    }
}

TEST(SoundPreview, KeepsOnePlayerAndStopsItWhole) {
    test::within(60s, [] {
        SoundWorld world(1.0f);
        EditorApp& app = *world.f.app;
        world.play(0.0f);
        ASSERT_TRUE(app.sound_preview);
        const pid_t first = app.sound_preview->pid();
        world.play(0.0f);
        ASSERT_TRUE(app.sound_preview);
        const pid_t second = app.sound_preview->pid();
        EXPECT_NE(first, second);
        EXPECT_FALSE(alive(first));
        EXPECT_TRUE(alive(second));

        // Still playing: the reap step leaves it and asks to look again in 0.5 s.
        reap_sound_preview(app, world.f.next_frame(2.0));
        EXPECT_TRUE(app.sound_preview);
        EXPECT_EQ(world.f.ctx.repaint_at, 2.5);

        stop_sound_preview(app);
        EXPECT_FALSE(app.sound_preview);
        EXPECT_FALSE(alive(second));
        EXPECT_TRUE(test::no_children_left());
        stop_sound_preview(app);  // nothing to stop
    });
}

// Starting at 0.3 s of a 0.5 s soundtrack leaves about 0.2 s to play. The loop allows 200 frames
// of 50 ms, at least 10 s, before it gives up.
TEST(SoundPreview, APlayerThatEndsByItselfIsClearedByTheNextFrames) {
    test::within(60s, [] {
        SoundWorld world(0.5f);
        EditorApp& app = *world.f.app;
        world.play(0.3f);
        ASSERT_TRUE(app.sound_preview);
        for (int frame = 0; frame < 200 && app.sound_preview; ++frame) {
            std::this_thread::sleep_for(50ms);
            reap_sound_preview(app, world.f.next_frame(frame));
        }
        EXPECT_FALSE(app.sound_preview);
        EXPECT_FALSE(world.f.ctx.repaint_at);
        EXPECT_TRUE(test::no_children_left());
    });
}

TEST(SoundPreview, IsAbsentWithoutFfplayOrASoundtrack) {
    const std::vector<std::pair<const char*, void (*)(EditorApp&)>> cases = {
        {"no ffplay", [](EditorApp& app) { app.ffplay_found = false; }},
        {"nothing to hear", [](EditorApp& app) { app.project.music.reset(); }},
        {"the music file vanished", [](EditorApp& app) { fs::remove(app.project.music.value()); }},
    };
    // Each case takes away one thing the sound needs, in a fresh world because the change spoils
    // it. Playback must still run, silently, with no mix for its clock to wait for.
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        SoundWorld world;
        EditorApp& app = *world.f.app;
        change(app);
        start_playback(app, world.f.ctx, 0.0f);
        EXPECT_FALSE(app.sound_preview);
        EXPECT_FALSE(sound_preparing(app));
        EXPECT_TRUE(app.playing && app.running);
        EXPECT_TRUE(test::no_children_left());
    }
}

// Playing frames `interval` apart from input time `from`; gives what the player's bar was given
// last.
PlayState play_frames(SoundWorld& world, int count, double from, double interval = 0.05) {
    PlayState seen;
    FrameDrawing drawing;
    drawing.player_bar = [&seen](EditorApp&, GuiCtx&, const gfx::Rect&, PlayState& state) {
        seen = state;
    };
    for (int frame = 0; frame < count; ++frame) {
        GuiCtx& ctx = world.f.next_frame(from + frame * interval);
        ctx.frame_interval = interval;
        playing_frame(*world.f.app, ctx, drawing);
    }
    return seen;
}

TEST(StartPlayback, MixesOnAWorkerAndStartsTheClockWithTheSound) {
    test::within(60s, [] {
        SoundWorld world(2.0f);
        // Set up after the world, whose constructor runs ffmpeg itself. The 1500 ms bound below is
        // half this delay, so frames that blocked on the mix would exceed it.
        const test::SlowFfmpeg slow(3.0);
        EditorApp& app = *world.f.app;
        const auto pressed = std::chrono::steady_clock::now();
        start_playback(app, world.f.ctx, 0.0f);
        PlayState seen = play_frames(world, 5, 1.0);
        // The frames went on while ffmpeg still waited to start.
        EXPECT_LT(std::chrono::steady_clock::now() - pressed, 1500ms);
        EXPECT_TRUE(app.playing && app.running);
        EXPECT_TRUE(seen.preparing);
        // Five frames of 0.05 s have passed, yet the clock hasn't moved: it is held until the mix
        // is in.
        EXPECT_EQ(app.play_time, 0.0f);
        EXPECT_FALSE(app.sound_preview);
        EXPECT_TRUE(task_listed(app, soundtrack_job_key));

        world.finish_mix();
        EXPECT_TRUE(app.sound_preview);
        EXPECT_FALSE(sound_preparing(app));
        EXPECT_TRUE(app.tasks.empty());
        seen = play_frames(world, 2, 2.0);
        EXPECT_FALSE(seen.preparing);
        // Two frames of 0.05 s make 0.1 s, counted from the start of the sound and not from the
        // call that asked for playback.
        EXPECT_FLOAT_EQ(app.play_time, 0.1f);

        // Played again, the soundtrack comes from the cache at once.
        stop_sound_preview(app);
        app.playing = false;
        start_playback(app, world.f.ctx, 0.0f);
        EXPECT_TRUE(app.sound_preview);
        EXPECT_FALSE(sound_preparing(app));
        EXPECT_TRUE(app.tasks.empty());
        stop_sound_preview(app);
        EXPECT_TRUE(test::no_children_left());
    });
}

// Listen, an edit, and Listen again while the first mix runs: the second waits for that mix, then
// for its own soundtrack's, and plays that.
TEST(SoundPreview, ASoundtrackChangedWhileItMixedIsMixedAnew) {
    // The volume is part of what tells mixes apart, so the first result no longer fits the
    // project. The second request starts no second job while the first runs; it replaces the
    // wanted start time, 0.0 becoming 0.5. The first drain finds no mix for the changed project,
    // starts the next job and keeps 0.5 for it, hence the two waits.
    test::within(60s, [] {
        SoundWorld world;
        const test::SlowFfmpeg slow(1.0);
        EditorApp& app = *world.f.app;
        play_sound_preview(app, world.f.ctx, 0.0f);
        app.project.music_volume = 0.3f;
        play_sound_preview(app, world.f.ctx, 0.5f);
        EXPECT_EQ(app.tasks.size(), 1u);
        world.finish_mix();
        EXPECT_FALSE(app.sound_preview);
        EXPECT_EQ(app.sound_wanted_from, 0.5f);
        world.finish_mix();
        EXPECT_TRUE(app.sound_preview);
        EXPECT_EQ(look_up_soundtrack(app.project).state, SoundtrackState::mixed);
        stop_sound_preview(app);
    });
}

TEST(StartPlayback, ClosedWhilePreparingPlaysNoSoundButKeepsTheMix) {
    test::within(60s, [] {
        SoundWorld world;
        const test::SlowFfmpeg slow(0.5);
        EditorApp& app = *world.f.app;
        start_playback(app, world.f.ctx, 0.0f);
        ASSERT_TRUE(sound_preparing(app));
        // Stopping withdraws the wish for sound but not the job, which goes on and still sends its
        // outcome. The drain must take that in without starting a player.
        stop_sound_preview(app);  // as Escape does
        app.playing = false;
        EXPECT_FALSE(sound_preparing(app));
        world.finish_mix();
        EXPECT_FALSE(app.sound_preview);
        EXPECT_EQ(look_up_soundtrack(app.project).state, SoundtrackState::mixed);
    });
}

}  // namespace
}  // namespace tav
