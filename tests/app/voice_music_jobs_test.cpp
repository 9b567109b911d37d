/*
 * Exercises the jobs behind the voice and music window and the helpers around them: the track's
 * length and file name, the reading of an install log's end and the opening of a web page. A
 * started job is listed in app.tasks under a key, and a listed key is what turns a second start
 * away; drain_until_idle then lets the work finish. The window's hook writes its requests into the
 * app and voice_music_window_step acts on them, while run_voice_music_requests is also called
 * directly. Environment variables point the jobs and the launcher at temporary folders.
 */
#include "app/voice_music_jobs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "ai/ai_paths.h"
#include "app/job_start.h"
#include "app/voice_music_step.h"
#include "model/data_folder.h"
#include "tests/ai/python_env_world.h"
#include "tests/app/editor_fixture.h"
#include "tests/app/offline_engines.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Label and key together, in list order, so one comparison checks which jobs started as well as
// their sequence.
std::vector<std::string> task_list(const EditorApp& app) {
    std::vector<std::string> listed;
    for (const Task& task : app.tasks)
        listed.push_back(task.label + " (" + task.key + ")");
    return listed;
}

// A board of one item lasting `step_secs`, no closing zoom-out and no end hold; with a clip of
// `clip_secs` from the item's reveal at 1 s.
Project timed_board(float step_secs, float clip_secs = 0.0f) {
    Project project = new_project();
    project.zoom_out_at_end = false;
    project.end_hold_secs = 0.0f;
    Element item = new_element(project, Drawing{"Rocket"}, {0, 0});
    item.move_secs = 1.0f;
    // Move 1, draw and pause 1 add up to step_secs, so 12.5 gives a draw of 10.5; step_secs has to
    // stay above 2 for the drawing to last any time.
    item.draw_secs = step_secs - 2.0f;
    item.pause_secs = 1.0f;
    if (clip_secs > 0) {
        item.narration = Narration{.text = "Hi",
                                   .model = "system",
                                   .voice = "",
                                   .audio = "/clips/hi.wav",
                                   .secs = clip_secs,
                                   .offset = 0.0f};
    }
    project.elements.push_back(item);
    return project;
}

TEST(VoiceMusicJobs, MusicLastsTheVideoAndAtLeastTenSeconds) {
    // An empty project and a 4 s board both fall under the floor of 10 s; 12.5 s is above it and
    // is used as it is.
    EXPECT_EQ(music_length_secs(new_project()), 10.0f);
    EXPECT_EQ(music_length_secs(timed_board(4.0f)), 10.0f);
    EXPECT_EQ(music_length_secs(timed_board(12.5f)), 12.5f);
    // The last clip ends at 30 s; the music runs on 0.8 s past it.
    EXPECT_FLOAT_EQ(music_length_secs(timed_board(25.0f, 29.0f)), 30.8f);
}

TEST(VoiceMusicJobs, MusicIsNamedForItsMoodAndTimeInTheMediaFolder) {
    test::TempDir temp;
    const test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    const fs::path story = temp.path() / "story.tavrodoc";
    // The mood is put in lower case and the time goes in as given. The result has no extension;
    // the finished track in the next test ends in .wav.
    EXPECT_EQ(music_output_base(story, "Cinematic", 1700000000),
              temp.path() / "story media" / "music-cinematic-1700000000");
    EXPECT_EQ(music_output_base(std::nullopt, "Upbeat", 1700000001),
              media_folder(std::nullopt) / "music-upbeat-1700000001");
    // Asking for the name is enough to make the folder, as nothing else in this test does.
    EXPECT_TRUE(fs::is_directory(temp.path() / "story media"));
}

TEST(VoiceMusicJobs, TwoMusicClicksMakeOneTrack) {
    test::TempDir temp;
    const test::ScopedEnv data{"XDG_DATA_HOME", (temp.path() / "data").string()};
    test::EditorFixture f;
    f.app->path = temp.path() / "story.tavrodoc";
    f.app->settings_state.music.mood = "Calm";
    f.next_frame(1.0);
    start_music_job(*f.app, f.ctx);
    // The first job is still listed under the key "music", so this call adds nothing.
    start_music_job(*f.app, f.ctx);
    EXPECT_EQ(task_list(*f.app), std::vector<std::string>{"Making music… (music)"});
    ASSERT_TRUE(test::drain_until_idle(*f.app, f.ctx));
    // Stops here when no track was set, as the next line would read an empty optional; the status
    // text goes into the failure message.
    ASSERT_TRUE(f.app->project.music) << f.app->status.value_or("");
    const fs::path music = *f.app->project.music;
    EXPECT_EQ(music.parent_path(), temp.path() / "story media");
    // The ten digits are the time in seconds, the last part of the name that music_output_base
    // builds.
    EXPECT_TRUE(
        std::regex_match(music.filename().string(), std::regex("music-calm-[0-9]{10}\\.wav")))
        << music;
    EXPECT_TRUE(fs::is_regular_file(music));
    EXPECT_EQ(f.app->project.music_bpm, 72.0f);
}

// Records what the window's hook saw and asks for what a test gives it.
struct WindowHook {
    int calls = 0;
    bool close = false;
    VoiceMusicRequests asked;

    // The returned hook points back at this object, which must outlive it. It looks at the
    // requests before writing its own, so one left over from the call before would be caught.
    WindowDraw hook() {
        return [this](EditorApp& app, GuiCtx&, bool& open) {
            VoiceMusicRequests& requests = app.voice_music_window.requests;
            ++calls;
            EXPECT_TRUE(open);
            EXPECT_FALSE(requests.remove_old_python || requests.test_again || requests.repair_ai ||
                         requests.install)
                << "every frame starts with no request";
            if (close) open = false;
            requests = asked;
        };
    }
};

TEST(VoiceMusicJobs, TheWindowStepRunsOnlyWhileTheWindowIsOpen) {
    test::EditorFixture f;
    // Stands for a check already running. No work is behind it; the listed key alone is what
    // counts.
    f.app->tasks.push_back(Task{"Testing this computer…", "device"});
    f.app->voice_music_window.machine_report = DeviceReport{};
    WindowHook window;
    window.asked.test_again = true;

    voice_music_window_step(*f.app, f.ctx, window.hook());
    EXPECT_EQ(window.calls, 0);
    EXPECT_TRUE(f.app->voice_music_window.machine_report) << "a closed window asks for nothing";

    f.app->voice_music_window.open = true;
    voice_music_window_step(*f.app, f.ctx, window.hook());
    EXPECT_EQ(window.calls, 1);
    EXPECT_TRUE(f.app->voice_music_window.open);
    EXPECT_FALSE(f.app->voice_music_window.machine_report) << "the test runs again";
    EXPECT_EQ(task_list(*f.app), std::vector<std::string>{"Testing this computer… (device)"})
        << "no second check while one runs";

    window.close = true;
    window.asked = {};
    // The call before asked to test again, so the hook's own check now shows that the step cleared
    // that request.
    voice_music_window_step(*f.app, f.ctx, window.hook());
    EXPECT_EQ(window.calls, 2);
    EXPECT_FALSE(f.app->voice_music_window.open);

    // Without a hook (nothing drawn) the window stays as it is.
    f.app->voice_music_window.open = true;
    voice_music_window_step(*f.app, f.ctx, {});
    EXPECT_TRUE(f.app->voice_music_window.open);
}

TEST(VoiceMusicJobs, RequestsStartTheirJobsInOrder) {
    const test::PythonEnvWorld world;  // no Python, uv or downloads: the jobs end quickly
    const struct {
        const char* what;
        bool all_but_install;  // repair, clean-up and test again
        const char* install;   // none when null
        std::vector<std::string> tasks;
    } cases[] = {
        {"all four",
         true,
         "composer",
         {"Repairing the AI setup… (install:repair)",
          "Removing the old Python setup… (install:cleanup)", "Testing this computer… (device)",
          "Installing Built-in composer… (install:composer)"}},
        {"an id outside the catalogue",
         false,
         "no-such-model",
         {"Installing model… (install:no-such-model)"}},
        {"nothing", false, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::EditorFixture f;
        f.next_frame(1.0);
        f.app->voice_music_window.machine_report = DeviceReport{};
        VoiceMusicRequests requests{.remove_old_python = c.all_but_install,
                                    .test_again = c.all_but_install,
                                    .repair_ai = c.all_but_install,
                                    .install = {}};
        // A null install leaves the request empty. An id outside the catalogue still gets its
        // task, under the plain label "model".
        if (c.install) requests.install = c.install;
        // The tasks come in the order repair, clean-up, device check, install, which is not the
        // order of the fields above.
        run_voice_music_requests(*f.app, f.ctx, requests);
        EXPECT_EQ(task_list(*f.app), c.tasks);
        EXPECT_EQ(f.app->voice_music_window.machine_report.has_value(), !c.all_but_install);
        // Lets the jobs end before the fixture they work on is destroyed with this turn of the
        // loop.
        ASSERT_TRUE(test::drain_until_idle(*f.app, f.ctx));
    }
}

TEST(VoiceMusicJobs, EachRequestIsRefusedWhileItsKeyIsListed) {
    test::EditorFixture f;
    const std::vector<Task> listed = {
        {"Repairing the AI setup…", "install:repair"},
        {"Removing the old Python setup…", "install:cleanup"},
        {"Testing this computer…", "device"},
        {"Installing Kokoro 82M…", "install:kokoro"},
    };
    // Tasks with the right keys but no work behind them: the refusal goes by the key, so four
    // requests leave the list at four.
    f.app->tasks = listed;
    run_voice_music_requests(
        *f.app, f.ctx,
        {.remove_old_python = true, .test_again = true, .repair_ai = true, .install = "kokoro"});
    EXPECT_EQ(f.app->tasks.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
        EXPECT_EQ(f.app->tasks[i].key, listed[i].key);
}

class InstallLogTail : public testing::Test {
  protected:
    std::vector<std::string> tail(std::size_t count = install_log_lines) {
        // Begins with a stale line: install_log_tail must replace what it is given, also when the
        // log yields nothing.
        std::vector<std::string> lines = {"left from an earlier frame"};
        install_log_tail(log, lines, count);
        return lines;
    }

    static std::string numbered_lines(int first, int last, std::string_view end = "\n") {
        std::string text;
        for (int i = first; i <= last; ++i)
            text += fmt::format("line {}{}", i, end);
        return text;
    }

    // Declared before log, whose path is built from it; members are initialised in the order they
    // are declared.
    test::TempDir temp;
    fs::path log = temp.path() / "install.log";
};

TEST_F(InstallLogTail, GivesTheLastLinesOldestFirst) {
    // The default count is eight, so 20 lines leave 13 to 20. A final line break ends a line and
    // doesn't start an empty one, so "a", a blank and "b" make three. A carriage return is dropped
    // only as part of a line's end.
    const struct {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"many lines",
         numbered_lines(1, 20),
         {"line 13", "line 14", "line 15", "line 16", "line 17", "line 18", "line 19", "line 20"}},
        {"three lines", numbered_lines(1, 3), {"line 1", "line 2", "line 3"}},
        {"CRLF ends", numbered_lines(1, 3, "\r\n"), {"line 1", "line 2", "line 3"}},
        {"no final line break", "first\nsecond", {"first", "second"}},
        {"blank lines count", "a\n\nb\n", {"a", "", "b"}},
        {"a carriage return inside a line stays", "a\rb\n", {"a\rb"}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::write_file(log, c.text);
        EXPECT_EQ(tail(), c.lines);
    }
    test::write_file(log, numbered_lines(1, 5));
    EXPECT_EQ(tail(2), (std::vector<std::string>{"line 4", "line 5"}));
    EXPECT_EQ(tail(0), std::vector<std::string>{});
}

TEST_F(InstallLogTail, AMissingOrUnreadableLogGivesNothing) {
    EXPECT_EQ(tail(), std::vector<std::string>{});
    // On Linux a directory can be opened for reading, but reading it gives an error, so this is a
    // different failure from a missing file.
    fs::create_directory(log);
    EXPECT_EQ(tail(), std::vector<std::string>{});
    // mkfifo fails on a name that is taken, so the directory has to go first.
    fs::remove(log);
    ASSERT_EQ(mkfifo(log.c_str(), 0600), 0);  // a pipe with no writer would block a plain read
    EXPECT_EQ(tail(), std::vector<std::string>{});
}

TEST_F(InstallLogTail, ALongLogIsReadOnlyAtItsEnd) {
    // 300 kB of 100-byte lines: the last 64 KiB begins inside a line, which is left out.
    std::string text;
    // Padding to 99 and the line break make 100 bytes. 64 KiB holds 655 such lines and 36 bytes of
    // another, far more than the eight wanted; the padding belongs to the line and is expected
    // back.
    for (int i = 1; i <= 3000; ++i)
        text += fmt::format("{:<99}\n", fmt::format("step {}", i));
    test::write_file(log, text);
    std::vector<std::string> lines = tail();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.front(), fmt::format("{:<99}", "step 2993"));
    EXPECT_EQ(lines.back(), fmt::format("{:<99}", "step 3000"));

    // A 2 GiB log (sparse, so nothing is written) ending in two lines comes back at once.
    {
        const int fd = ::open(log.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        // Stretches the emptied file to 2 GiB without writing data, and the stretch reads as zero
        // bytes. The shift is done in off_t because a plain int 2 << 30 would overflow.
        ASSERT_EQ(::ftruncate(fd, off_t{2} << 30), 0);
        // The leading break closes the long run of zeros. That run starts before the part that is
        // read, so it is left out as a broken line, and two lines come back instead of eight.
        const std::string end = "\nalmost done\ndone\n";
        ASSERT_EQ(::pwrite(fd, end.data(), end.size(), off_t{2} << 30),
                  static_cast<ssize_t>(end.size()));
        ::close(fd);
    }
    // steady_clock isn't moved by changes to the system time. The one second limit shows that the
    // reading time doesn't grow with the file.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tail(), (std::vector<std::string>{"almost done", "done"}));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

// A fake xdg-open on PATH that notes how many arguments it had and the first.
class WebPage : public testing::Test {
  protected:
    // The body runs after the members below are set up, so the log's path and the changed PATH are
    // already there.
    WebPage() {
        fs::create_directories(temp.path() / "bin");
        const fs::path program = temp.path() / "bin" / "xdg-open";
        // $# is the number of arguments and $1 the first, so a line beginning with 1 proves that
        // the address wasn't split. >> adds to the log, so one launch doesn't wipe out another's
        // line.
        test::write_file(
            program,
            fmt::format("#!/bin/sh\nprintf '%s %s\\n' \"$#\" \"$1\" >> '{}'\n", opened.string()));
        // Without the execute bits the script couldn't be started as a program.
        fs::permissions(program, fs::perms(0755));
    }

    // The log's lines once it holds `count`, sorted (each launch runs on its own).
    std::vector<std::string> opened_lines(std::size_t count) const {
        // A launch may still be running after open_web_page returns, so the log is polled. After
        // 20 s the lines found so far are returned, and the caller's comparison fails instead of
        // hanging.
        const auto end = std::chrono::steady_clock::now() + 20s;
        std::vector<std::string> lines;
        do {
            lines = test::PythonEnvWorld::lines(test::read_file(opened));
            if (lines.size() >= count) break;
            std::this_thread::sleep_for(20ms);
        } while (std::chrono::steady_clock::now() < end);
        std::ranges::sort(lines);
        return lines;
    }

    test::TempDir temp;
    fs::path opened = temp.path() / "opened.log";
    // The fake's folder comes first, so it is found before a real xdg-open in the system folders,
    // which stay on the path.
    test::ScopedEnv path{"PATH", (temp.path() / "bin").string() + ":/usr/bin:/bin"};
};

TEST_F(WebPage, OnlyHttpAndHttpsAddressesOpenAsOneArgument) {
    // The scheme is matched in any letter case, must be exactly http or https and must stand at
    // the very start. A blank or line break inside refuses the address, and a leading dash, which
    // a launcher could take for an option, fails on the scheme.
    const struct {
        const char* address;
        bool opened;
    } cases[] = {
        {"https://huggingface.co/hexgrad/Kokoro-82M", true},
        {"HTTP://Example.org/a?b=c&d", true},
        {"-x", false},
        {"--help", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n-x", false},
        {"httpx://example.org", false},
        {" https://example.org", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(open_web_page(c.address), c.opened);
    }
    // Two of the eleven addresses open. They arrive unchanged, capitals and & included, and
    // capitals sort before small letters, so HTTP comes first.
    EXPECT_EQ(opened_lines(2), (std::vector<std::string>{
                                   "1 HTTP://Example.org/a?b=c&d",
                                   "1 https://huggingface.co/hexgrad/Kokoro-82M",
                               }));
}

TEST_F(WebPage, WithoutALauncherNothingOpens) {
    // A folder that was never made takes the place of the fixture's PATH, so neither the fake nor
    // a system launcher can be found.
    const test::ScopedEnv bare{"PATH", (temp.path() / "empty").string()};
    EXPECT_FALSE(open_web_page("https://example.org"));
}

}  // namespace
}  // namespace tav
