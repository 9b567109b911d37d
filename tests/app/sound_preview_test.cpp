#include "app/sound_preview.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/playback.h"
#include "platform/process.h"
#include "tests/app/editor_fixture.h"
#include "tests/platform/fake_dialog_programs.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool alive(pid_t pid) {
    return kill(pid, 0) == 0;
}

// An editor whose project has a music track and lasts `secs`, its mixes kept in a folder of the
// test's own; ffplay plays without a sound device.
struct SoundWorld {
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
    }

    test::TempDir temp;
    test::ScopedEnv data_home{"XDG_DATA_HOME", (temp.path() / "share").string()};
    test::ScopedEnv cache_home{"XDG_CACHE_HOME", (temp.path() / "cache").string()};
    test::ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    test::EditorFixture f;
};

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
        play_sound_preview(app, t);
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
        play_sound_preview(app, 0.0f);
        ASSERT_TRUE(app.sound_preview);
        const pid_t first = app.sound_preview->pid();
        play_sound_preview(app, 0.0f);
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

TEST(SoundPreview, APlayerThatEndsByItselfIsClearedByTheNextFrames) {
    test::within(60s, [] {
        SoundWorld world(0.5f);
        EditorApp& app = *world.f.app;
        play_sound_preview(app, 0.3f);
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
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        SoundWorld world;
        EditorApp& app = *world.f.app;
        change(app);
        start_playback(app, 0.0f);
        EXPECT_FALSE(app.sound_preview);
        EXPECT_TRUE(app.playing && app.running);
        EXPECT_TRUE(test::no_children_left());
    }
}

}  // namespace
}  // namespace tav
