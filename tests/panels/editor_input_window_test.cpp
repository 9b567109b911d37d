// The built editor driven by real X input (xdotool) under the test display.
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/starter_project.h"
#include "gfx/png.h"
#include "model/project_file.h"
#include "platform/child_process.h"
#include "platform/descriptors.h"
#include "tests/cli/program_run.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// An X server of the test's own, so that no other test's window takes the pointer or the keys.
class OwnDisplay {
  public:
    OwnDisplay() {
        auto pipe = open_pipe();
        if (!pipe) return;
        auto server = ChildProcess::start({.args = {"Xvfb", "-displayfd", "3", "-screen", "0",
                                                    "1920x1080x24", "-nolisten", "tcp"},
                                           .output = ChildStdout::discarded,
                                           .handed = {pipe->write.get()}});
        pipe->write.reset();
        if (!server) return;
        server_ = std::move(*server);
        std::string number;
        char c = 0;
        while (::read(pipe->read.get(), &c, 1) == 1 && c != '\n')
            number += c;
        if (!number.empty()) name_ = ":" + number;
    }
    OwnDisplay(const OwnDisplay&) = delete;
    OwnDisplay& operator=(const OwnDisplay&) = delete;
    ~OwnDisplay() {
        if (server_) (void)server_->terminate(std::chrono::seconds(5));
    }

    // ":N", or empty when the server didn't start.
    const std::string& name() const { return name_; }

  private:
    std::optional<ChildProcess> server_;
    std::string name_;
};

// The display every program of the test talks to.
std::string display;

// Runs xdotool with the words and gives its output; fails the test when it fails.
std::string xdotool(const std::vector<std::string>& words) {
    std::vector<std::string> args = {"xdotool"};
    args.insert(args.end(), words.begin(), words.end());
    auto child = ChildProcess::start({.args = args, .extra_env = {{"DISPLAY", display}}});
    EXPECT_TRUE(child) << child.error();
    if (!child) return {};
    const auto exit = child->wait();
    const ChildOutput output = child->take_output();
    EXPECT_TRUE(exit && exit->exit_code == 0)
        << "xdotool " << words.front() << ": " << output.error_tail;
    return output.output;
}

// Waits until `ready` holds, giving up after `limit` (times the build's slowness).
template <typename Ready>
bool wait_for(Ready ready, std::chrono::seconds limit = 60s) {
    const auto until = std::chrono::steady_clock::now() + limit * test::build_slowness;
    while (!ready()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// One picture of the screen at the window's place, through ffmpeg's X11 grabber.
std::optional<gfx::RgbaImage> window_picture(const fs::path& folder) {
    const fs::path shot = folder / "shot.png";
    fs::remove(shot);
    auto child = ChildProcess::start({.args = {"ffmpeg", "-loglevel", "error", "-f", "x11grab",
                                               "-draw_mouse", "0", "-video_size", "1360x820", "-i",
                                               display + "+0,0", "-frames:v", "1", shot.string()}});
    if (!child || !child->wait()) return std::nullopt;
    auto picture = gfx::read_png(shot);
    if (!picture) return std::nullopt;
    return std::move(*picture);
}

// Whether the rocket's red body shows on the board, around the point the test clicks.
bool shows_rocket(const gfx::RgbaImage& picture) {
    int red = 0;
    for (uint32_t y = 498; y < 548; ++y) {
        for (uint32_t x = 953; x < 998; ++x) {
            const std::size_t at = (std::size_t{y} * picture.width + x) * 4;
            const uint8_t* p = &picture.bytes[at];
            if (p[0] > 180 && p[1] < 120 && p[2] < 110) ++red;
        }
    }
    return red > 100;
}

// Whether the selection's orange frame stands around the rocket.
bool rocket_selected(const gfx::RgbaImage& picture) {
    int orange = 0;
    for (uint32_t y = 434; y < 614; ++y) {
        for (uint32_t x = 886; x < 1066; ++x) {
            const uint8_t* p = &picture.bytes[(std::size_t{y} * picture.width + x) * 4];
            if (p[0] > 210 && p[1] > 90 && p[1] < 135 && p[2] < 70) ++orange;
        }
    }
    return orange > 100;
}

// Whether the File menu's last entry, "Quit", shows under the button: dark text where the add
// panel is otherwise empty.
bool shows_quit(const gfx::RgbaImage& picture) {
    int dark = 0;
    for (uint32_t y = 155; y < 170; ++y) {
        for (uint32_t x = 100; x < 130; ++x) {
            const std::size_t at = (std::size_t{y} * picture.width + x) * 4;
            if (picture.bytes[at] < 120) ++dark;
        }
    }
    return dark > 10;
}

bool has_player_bar(const gfx::RgbaImage& picture) {
    // A pixel of the bar's dark fill, left of its buttons, 4 points above the window's bottom.
    const std::size_t at = (std::size_t{picture.height - 4} * picture.width + 4) * 4;
    return picture.bytes[at] == 28 && picture.bytes[at + 1] == 28 && picture.bytes[at + 2] == 32;
}

std::vector<fs::path> autosave_files(const fs::path& data) {
    std::vector<fs::path> found;
    if (!fs::exists(data)) return found;
    for (const auto& entry : fs::recursive_directory_iterator(data))
        if (entry.path().parent_path().filename() == "autosave") found.push_back(entry.path());
    return found;
}

TEST(EditorInputWindow, SelectDeleteUndoSavePlayAndQuit) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display: tools/with-display";
    const OwnDisplay own;
    ASSERT_FALSE(own.name().empty()) << "Xvfb starts";
    display = own.name();
    const test::TempDir temp;
    const fs::path story = temp.path() / "story.tavrodoc";
    const Project original = starter_project();
    test::write_file(story, project_to_json(original).value());
    // A dialog must never be needed: a stand-in zenity would answer nothing.
    fs::create_directories(temp.path() / "bin");
    test::write_file(temp.path() / "bin/zenity", "#!/bin/sh\nexit 1\n");
    fs::permissions(temp.path() / "bin/zenity", fs::perms::owner_all);
    const std::string path = (temp.path() / "bin").string() + ":" + std::getenv("PATH");

    auto editor =
        test::start_tavrolin({story.string()}, temp.path(), {{"PATH", path}, {"DISPLAY", display}});
    ASSERT_TRUE(editor) << editor.error();
    const std::string window = xdotool({"search", "--sync", "--onlyvisible", "--class", "tavrolin"})
                                   .substr(0, std::string::npos);
    const std::string id = window.substr(0, window.find('\n'));
    ASSERT_FALSE(id.empty());
    xdotool({"windowmove", "--sync", id, "0", "0"});
    xdotool({"windowfocus", "--sync", id});
    ASSERT_TRUE(wait_for([&] { return !autosave_files(temp.path() / "data").empty(); }))
        << "the editor claims its autosave file";
    const auto until_shown = [&](bool (*shown)(const gfx::RgbaImage&), bool wanted) {
        return wait_for(
            [&] {
                const auto picture = window_picture(temp.path());
                return picture && shown(*picture) == wanted;
            },
            20s);
    };
    ASSERT_TRUE(until_shown(shows_rocket, true)) << "the board shows the rocket";

    // The rocket, where the board fits the starter's items in a window of 1360 × 820.
    xdotool({"mousemove", "--window", id, "976", "522", "click", "1"});
    ASSERT_TRUE(until_shown(rocket_selected, true)) << "a click selects the rocket";
    xdotool({"key", "Delete"});
    ASSERT_TRUE(until_shown(shows_rocket, false)) << "Delete removes the selected rocket";
    xdotool({"key", "ctrl+z"});
    ASSERT_TRUE(until_shown(shows_rocket, true)) << "Ctrl+Z puts it back";
    xdotool({"key", "ctrl+s"});
    ASSERT_TRUE(wait_for([&] {
        return test::read_file(story) != project_to_json(original).value();
    })) << "Ctrl+S writes the file";
    const auto saved = project_from_json(test::read_file(story));
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(*saved, original);

    xdotool({"key", "space"});
    ASSERT_TRUE(until_shown(has_player_bar, true)) << "Space shows the player";
    xdotool({"key", "Escape"});
    ASSERT_TRUE(until_shown(has_player_bar, false)) << "Escape returns to editing";

    // File ▸ Quit.
    xdotool({"mousemove", "--window", id, "114", "23", "click", "1"});
    ASSERT_TRUE(until_shown(shows_quit, true)) << "the File menu opens";
    xdotool({"mousemove", "--window", id, "113", "162", "click", "1"});
    const test::ProgramRun run = test::finish_tavrolin(*editor, 60s);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(autosave_files(temp.path() / "data").empty()) << "the editor's autosave is gone";
}

}  // namespace
}  // namespace tav
