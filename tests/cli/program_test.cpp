// The built program run as a user runs it: its words, its output streams and its exit code.
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "base/version.h"
#include "cli/card_list.h"
#include "cli/usage.h"
#include "gfx/png.h"
#include "jobs/render_jobs.h"
#include "model/project.h"
#include "model/project_file.h"
#include "platform/process.h"
#include "tests/cli/program_projects.h"
#include "tests/cli/program_run.h"
#include "tests/jobs/jobs_world.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::still_board_project;
using test::write_project_in;

// One command line and what it must answer. Both streams are compared whole, so an empty `out` or
// `err` means that nothing at all may be printed there.
struct RunCase {
    std::vector<std::string> words;
    int exit_code;
    std::string out;
    std::string err;
};

// The cases run in one folder, one after another, and relative names in their words are looked up
// there because it is also the program's working folder. Expected texts come from the program's
// own functions where they are long, such as usage_text, and are spelled out where the exact
// wording is the point.
TEST(Program, AnswersEachCommandLineOnItsOwnStreamWithItsExitCode) {
    const test::TempDir temp;
    write_project_in(temp.path(), still_board_project(2.0f, Shape::Wide));
    const RunCase cases[] = {
        {{"--version"}, 0, fmt::format("Tavrolin {}\n", program_version), ""},
        {{"p.tavrodoc", "--mcp", "-V", "--export", "x.mp4"},
         0,
         fmt::format("Tavrolin {}\n", program_version),
         ""},
        {{"--help"}, 0, usage_text(), ""},
        {{"job"},
         2,
         "",
         fmt::format("Give the job id (see tavrolin jobs).\n\n{}\n", terminal_help())},
        {{"cards", "extra"}, 0, card_list_text(), ""},
        // The agent loop comes first among the modes; here its input is already closed.
        {{"--mcp", "--still", "s.png"}, 0, "", ""},
        {{"--still", "s.png"}, 1, "", "Give the project first.\n"},
        // A sub-command word past the first position is an ordinary word: here the project.
        {{"--still", "s.png", "cards"}, 1, "", "cards isn't a Tavrolin project.\n"},
        {{"p.tavrodoc", "--still", "s.png", "--shape", "circle"},
         1,
         "",
         "Unknown shape 'circle'. Use wide, tall or square.\n"},
        // An output that cannot be written there is named before anything is drawn.
        {{"p.tavrodoc", "--export", "gone/x.mp4"},
         1,
         "",
         "Couldn't create the file gone/x.mp4: No such file or directory.\n"},
        {{"p.tavrodoc", "--export", "gone/x.mp4", "--shape", "all"},
         1,
         "",
         "Couldn't create the file gone/x (wide).mp4: No such file or directory.\n"},
        {{"p.tavrodoc", "--still", "p.tavrodoc/s.png"},
         1,
         "",
         "Couldn't create the folder p.tavrodoc: Not a directory.\n"},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(fmt::format("tavrolin {}", fmt::join(c.words, " ")));
        const test::ProgramRun run = test::run_tavrolin(c.words, temp.path());
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_FALSE(fs::exists(temp.path() / "s.png")) << "no still is drawn by a failed command";
}

// A file given as the project that is plainly none (a video named by mistake, binary bytes, a
// FIFO) is refused at once, without being read whole or waited on.
TEST(Program, RefusesAFileThatIsNoProjectWithoutReadingIt) {
    const test::TempDir temp;
    const fs::path video = temp.path() / "talk.mp4";
    // The length is given because the text starts with NUL bytes: without it the string would end
    // at the first one and be empty.
    test::write_file(video, std::string("\0\0\0\x18", 4) + "ftypmp42");
    fs::resize_file(video, std::uintmax_t{2} << 30);  // sparse: takes no room on the disk
    test::write_file(temp.path() / "noise.tavrodoc", std::string("\x89PNG\r\n\x1a\n\0\0", 10));
    test::write_file(temp.path() / "empty.tavrodoc", "");
    // Opening a FIFO to read normally waits for a writer, and none ever comes here, so a program
    // that simply opened it would hang.
    ASSERT_EQ(mkfifo((temp.path() / "pipe.tavrodoc").c_str(), 0600), 0);
    for (const std::string name :
         {"talk.mp4", "noise.tavrodoc", "empty.tavrodoc", "pipe.tavrodoc"}) {
        SCOPED_TRACE(name);
        // The short limit turns a hang into a failure: finish_tavrolin kills the program after 10
        // s times build_slowness.
        const test::ProgramRun run = test::run_tavrolin({name, "--export", "out.mp4"}, temp.path(),
                                                        std::chrono::seconds(10));
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, name + " isn't a Tavrolin project.\n");
        // 128 MiB, far below the video's 2 GiB, so reading that file whole into memory would show
        // up here.
        EXPECT_LT(run.peak_memory, std::size_t{128} << 20);
    }
    EXPECT_FALSE(fs::exists(temp.path() / "out.mp4"));
}

// Without a usable display the editor says why; the project and option words reach it all the
// same, so a project named that is no project makes no difference.
TEST(Program, TheEditorWithoutADisplaySaysWhy) {
    // No project is written into the folder, so p.tavrodoc names a file that isn't there. "Cards"
    // with a capital isn't the sub-command the first test runs as "cards", and it goes to the
    // editor too.
    const test::TempDir temp;
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{}, {"Cards"}, {"p.tavrodoc", "--screenshot", "s.png"}}) {
        SCOPED_TRACE(fmt::format("tavrolin {}", fmt::join(words, " ")));
        // The empty DISPLAY is set over the one the test itself may have been given. run_tavrolin
        // takes no extra environment, hence the separate start and finish.
        auto child = test::start_tavrolin(words, temp.path(), {{"DISPLAY", ""}});
        ASSERT_TRUE(child) << child.error();
        const test::ProgramRun run = test::finish_tavrolin(*child, std::chrono::seconds(30));
        EXPECT_EQ(run.exit_code, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("Couldn't open the editor window: ")) << run.err;
    }
    EXPECT_FALSE(fs::exists(temp.path() / "s.png"));
}

// The screenshot option opens the editor on the starter, saves its window at frame 120 into a
// folder it makes, and closes.
TEST(Program, TheEditorSavesItsScreenshotAndCloses) {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "needs a display: tools/with-display";
    const test::TempDir temp;
    const test::ProgramRun run = test::run_tavrolin({"--screenshot", "shots/starter.png"},
                                                    temp.path(), std::chrono::seconds(120));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const auto picture = gfx::read_png(temp.path() / "shots/starter.png");
    ASSERT_TRUE(picture) << picture.error();
    EXPECT_EQ(picture->width, 1360u);
    EXPECT_EQ(picture->height, 820u);
    // Pixels are four bytes with alpha last, so the alphas sit at 3, 7, 11 and so on. They are
    // gathered into one flag so that a bad picture gives one failure instead of up to 1360 * 820
    // of them.
    bool opaque = true;
    for (std::size_t i = 3; i < picture->bytes.size(); i += 4)
        opaque = opaque && picture->bytes[i] == 255;
    EXPECT_TRUE(opaque);
}

TEST(Program, WritesTheIconFilesIntoTheFolderNamedOrIcons) {
    const test::TempDir temp;
    test::write_file(temp.path() / "taken", "a file");
    // The second case shows that writing icons wins over both an export and --version, and that
    // the word after the flag names the folder. In the third the folder's parent is the plain file
    // written above, so it can't be made.
    const struct {
        std::vector<std::string> words;
        fs::path icon;  // empty: the writer fails
    } cases[] = {
        {{"--write-icons"}, "icons/icon.ico"},
        {{"p.tavrodoc", "--export", "x.mp4", "--write-icons", "art/app", "--version"},
         "art/app/icon.ico"},
        {{"--write-icons", "taken/icons"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("tavrolin {}", fmt::join(c.words, " ")));
        const test::ProgramRun run = test::run_tavrolin(c.words, temp.path());
        EXPECT_EQ(run.out, "");
        if (c.icon.empty()) {
            EXPECT_EQ(run.exit_code, 1);
            // The first newline must also be the last character, which allows exactly one line.
            // The ending is tested first, so find() has a newline to find.
            EXPECT_TRUE(run.err.ends_with(".\n") && run.err.find('\n') + 1 == run.err.size())
                << "one sentence: " << run.err;
        } else {
            EXPECT_EQ(run.exit_code, 0) << run.err;
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE(fs::is_regular_file(temp.path() / c.icon));
        }
    }
    EXPECT_FALSE(fs::exists(temp.path() / "x.mp4"));
}

// The records are saved from the test's own process and read by the program, which shares the data
// folder because it is started in world.root().
TEST(Program, ListsShowsAndCancelsJobsByTheirIds) {
    const test::JobsWorld world;
    const uint64_t now = unix_now_secs().value();
    // Both records have to be saved before the expected texts below are built, since those are
    // read back from the same store.
    ASSERT_TRUE(save_render_job(test::job_record("live", "running", now, now)));
    ASSERT_TRUE(save_render_job(test::job_record("over", "done", now - 60, now)));
    const std::string over = write_job_info(load_render_job("over").value());
    const std::string live = write_job_info(load_render_job("live").value());
    // The cancel that succeeds comes last, so the cases that list and show the jobs run before any
    // cancel request is on disk.
    const RunCase cases[] = {
        {{"jobs", "--all"}, 0, render_jobs_listing(list_render_jobs()), ""},
        {{"job", "over"}, 0, over + "\n", ""},
        {{"job", "live", "extra"}, 0, live + "\n", ""},
        {{"job", "nope"}, 1, "", "No job nope.\n"},
        {{"job", "over", "--cancel"}, 1, "", "Job over isn't running (it's done).\n"},
        // The id is always the second word, even when it is the flag.
        {{"job", "--cancel"}, 1, "", "No job --cancel.\n"},
        {{"job", "live", "now", "--cancel"}, 0, "Cancelling live.\n", ""},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(fmt::format("tavrolin {}", fmt::join(c.words, " ")));
        const test::ProgramRun run = test::run_tavrolin(c.words, world.root());
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    // Cancelling leaves a request file named after the job. The refused cancel of the finished job
    // must not leave one.
    EXPECT_TRUE(fs::exists(world.jobs() / "live.cancel"));
    EXPECT_FALSE(fs::exists(world.jobs() / "over.cancel"));
}

// Quality is the length of the short side: at 90 a wide picture is 90 * 16 / 9 = 160 across, a
// tall one is the same turned round, and a square one is 90 by 90. The cases also move the project
// word about and try "+90" and a capitalised shape.
TEST(Program, AStillTakesTheShapeWordOverTheProjectsShape) {
    const test::TempDir temp;
    write_project_in(temp.path(), still_board_project(2.0f, Shape::Wide));
    const struct {
        std::vector<std::string> words;
        std::string picture;
        uint32_t width, height;
    } cases[] = {
        {{"p.tavrodoc", "--still", "own.png", "--quality", "90"}, "own.png", 160, 90},
        {{"--shape", "tall", "--quality", "+90", "--still", "tall.png", "p.tavrodoc"},
         "tall.png",
         90,
         160},
        {{"p.tavrodoc", "--preview-at", "1", "--still", "square.png", "--shape", "Square",
          "--quality", "90", "--export", "ignored.mp4"},
         "square.png",
         90,
         90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("tavrolin {}", fmt::join(c.words, " ")));
        const test::ProgramRun run = test::run_tavrolin(c.words, temp.path());
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "");
        // An assertion rather than an expectation, because the size is dereferenced just below.
        const auto size = gfx::read_png_size(temp.path() / c.picture);
        ASSERT_TRUE(size);
        EXPECT_EQ((*size)[0], c.width);
        EXPECT_EQ((*size)[1], c.height);
    }
    EXPECT_FALSE(fs::exists(temp.path() / "ignored.mp4")) << "a still wins over an export";
}

// ffprobe's width and height of the video stream.
std::optional<std::pair<int, int>> video_size(const fs::path& file) {
    // value() throws when ffprobe isn't installed, so that ends the test with an error instead of
    // passing for a video without a size.
    const auto run = run_process(
        {.args = {find_program("ffprobe").value().string(), "-v", "error", "-select_streams", "v:0",
                  "-show_entries", "stream=width,height", "-of", "json", file.string()}});
    if (!run || run->exit_code != 0) return std::nullopt;
    // With exceptions off, output that isn't JSON gives a discarded value. contains() answers
    // false on that, so it ends as nullopt just like a report without streams.
    const json report = json::parse(run->output, nullptr, false);
    if (!report.contains("streams") || report["streams"].empty()) return std::nullopt;
    const json& stream = report["streams"][0];
    // A missing field counts as 0, which matches none of the expected sizes.
    return std::pair(stream.value("width", 0), stream.value("height", 0));
}

TEST(Program, ExportsEveryShapeWarningOnceAboutALongTallVideo) {
    const test::TempDir temp;
    // 200 s is 3:20, past the 3:00 that the warning speaks of. Nearly all of it is a still board
    // (a hold of 199.5 s), which keeps three exports of that length affordable.
    write_project_in(temp.path(), still_board_project(200.0f, Shape::Wide));

    const test::ProgramRun run = test::run_tavrolin(
        {"p.tavrodoc", "--export", "out.mp4", "--shape", "all", "--quality", "90"}, temp.path());
    // Stops here on failure, since neither the messages nor the files would mean much after a
    // failed export.
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string warning =
        "This video is 3:20. Shorts and Reels only show videos up to 3:00 to people who don't "
        "follow you, so a shorter cut will reach more viewers.\n";
    const std::size_t first = run.err.find(warning);
    EXPECT_NE(first, std::string::npos) << run.err;
    // Searches again from one past the first hit, so a second copy of the warning fails. Three
    // shapes are exported in this run, but the warning may come only once.
    EXPECT_EQ(run.err.find(warning, first + 1), std::string::npos) << run.err;
    // regex_match has to cover the whole output, so nothing may come before or after this one
    // line. It also fixes the order as wide, tall, square, while each ".*" takes in whatever
    // folder is printed before the name.
    EXPECT_TRUE(std::regex_match(run.out,
                                 std::regex("Saved .*out \\(wide\\)\\.mp4, .*out \\(tall\\)\\.mp4, "
                                            ".*out \\(square\\)\\.mp4 in [0-9]+\\.[0-9] s\n")))
        << run.out;

    // The 90 asked for is raised to 360, so the long side becomes 360 * 16 / 9 = 640.
    const struct {
        std::string name;
        std::pair<int, int> size;
    } outputs[] = {
        // A video is at least 360 pixels on its short side, whatever the quality asked for.
        {"out (wide).mp4", {640, 360}},
        {"out (tall).mp4", {360, 640}},
        {"out (square).mp4", {360, 360}},
    };
    for (const auto& output : outputs) {
        // video_size gives nullopt when ffprobe can't read the file, and that never equals a size,
        // so a missing or broken video fails here under its own name.
        SCOPED_TRACE(output.name);
        EXPECT_EQ(video_size(temp.path() / output.name), output.size);
    }
}

}  // namespace
}  // namespace tav
