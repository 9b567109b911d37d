// The terminal tools of the built program: tools, tool, call and card.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "cli/usage.h"
#include "mcp/tools/tool_catalogue.h"
#include "model/project_file.h"
#include "platform/descriptors.h"
#include "platform/file_io.h"
#include "tests/cli/program_run.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr std::uintmax_t mebibyte = std::uintmax_t{1} << 20;
// What a refusal may take at most: the program's own start, never what reading a file whole costs.
constexpr std::uintmax_t refusal_memory = 128 * mebibyte;
const auto refusal_time = 3s * test::build_slowness;

// Writes `start` at `path`, then grows the file to `size` with zero bytes that take no room.
void write_sparse_file(const fs::path& path, const std::string& start, std::uintmax_t size) {
    test::write_file(path, start);
    fs::resize_file(path, size);
}

struct RunCase {
    std::vector<std::string> words;
    int exit_code;
    std::string out;
    std::string err;
};

void expect_runs(const fs::path& folder, std::span<const RunCase> cases) {
    for (const RunCase& c : cases) {
        SCOPED_TRACE(fmt::format("tavrolin {}", fmt::join(c.words, " ")));
        const test::ProgramRun run = test::run_tavrolin(c.words, folder);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
}

std::string usage_error_text(std::string_view message) {
    return fmt::format("{}\n\n{}\n", message, terminal_help());
}

TEST(TerminalTools, ListsEveryToolOnALine) {
    const test::TempDir temp;
    const std::vector<std::string> lines = tool_list_lines(tool_catalogue());
    ASSERT_EQ(lines.size(), 41u);
    expect_runs(temp.path(),
                std::vector<RunCase>{
                    {{"tools", "extra"}, 0, fmt::format("{}\n", fmt::join(lines, "\n")), ""},
                });
}

TEST(TerminalTools, RefusesWordsItCannotReadBeforeRunningAnything) {
    const test::TempDir temp;
    const std::string no_tool =
        usage_error_text("Name the tool, e.g. tavrolin tool get_project talk.tavrodoc");
    const std::vector<RunCase> cases = {
        {{"tool"}, 2, "", no_tool},
        {{"call"}, 2, "", no_tool},
        {{"card"},
         2,
         "",
         usage_error_text(
             "Name the card, e.g. tavrolin card chart talk.tavrodoc data=@numbers.txt")},
        {{"tool", "get_project", "a.tavrodoc", "b.tavrodoc"},
         2,
         "",
         usage_error_text("Don't know what to do with 'b.tavrodoc'. Use key=value.")},
        {{"card", "chart", "a.tavrodoc", "title=x", "--json"},
         2,
         "",
         usage_error_text("--json needs a value")},
        {{"call", "get_project", "--json", "[1]"},
         2,
         "",
         usage_error_text("--json must be an object")},
        {{"tool", "add_text", "text=@gone.txt"},
         2,
         "",
         usage_error_text("Can't read gone.txt: No such file or directory (os error 2)")},
    };
    expect_runs(temp.path(), cases);
}

TEST(TerminalTools, RunsNoToolOnAProjectThatIsNotThere) {
    const test::TempDir temp;
    const std::vector<RunCase> cases = {
        {{"tool", "get_project", "missing.tavrodoc"},
         1,
         "",
         "missing.tavrodoc doesn't exist. Make it first: tavrolin tool create_project "
         "path=missing.tavrodoc\n"},
        {{"card", "chart", "gone/talk.tavrodoc", "title=Sales"},
         1,
         "",
         "gone/talk.tavrodoc doesn't exist. Make it first: tavrolin tool create_project "
         "path=gone/talk.tavrodoc\n"},
    };
    expect_runs(temp.path(), cases);
    EXPECT_FALSE(fs::exists(temp.path() / "missing.tavrodoc"));
}

// A file that is there but reads as no project is named and left alone: no tool runs on a new
// project that its first save would put in the file's place.
TEST(TerminalTools, RunsNoToolOnAFileThatIsNoProject) {
    const test::TempDir temp;
    test::write_file(temp.path() / "notes.tavrodoc", "my notes\n");
    const std::string read_error = "Not a Tavrolin project: expected value at line 1 column 1\n";
    const std::vector<RunCase> cases = {
        {{"tool", "add_text", "notes.tavrodoc", "text=Hi"}, 1, "", read_error},
        {{"card", "chart", "notes.tavrodoc", "title=Sales"}, 1, "", read_error},
        {{"tool", "save_project", "--project", "notes.tavrodoc"}, 1, "", read_error},
    };
    expect_runs(temp.path(), cases);
    EXPECT_EQ(test::read_file(temp.path() / "notes.tavrodoc"), "my notes\n");
}

// create_project makes the file named as the project, also in place of a file that is no project;
// the other tools then run on it and print what they give.
TEST(TerminalTools, MakesAProjectThenRunsToolsOnIt) {
    const test::TempDir temp;
    test::write_file(temp.path() / "notes.tavrodoc", "my notes\n");
    const std::vector<RunCase> cases = {
        {{"tool", "create_project", "new.tavrodoc", "shape=portrait", "--title=Intro"},
         0,
         "{\n  \"created\": \"new.tavrodoc\"\n}\n",
         ""},
        {{"call", "create_project", "notes.tavrodoc"},
         0,
         "{\n  \"created\": \"notes.tavrodoc\"\n}\n",
         ""},
        {{"tool", "create_project", "oval.tavrodoc", "shape=oval"},
         1,
         "",
         "Unknown shape 'oval'. Use wide, tall or square.\n"},
        // The card's template goes to add_card, which names the kinds when it finds none.
        {{"card", "pie", "new.tavrodoc", "title=Sales"},
         1,
         "",
         "No card called 'pie'. Options: chart, stat, table, compare, steps, timeline, checklist, "
         "quote, code, lower_third, end_card, equation, html\n"},
    };
    expect_runs(temp.path(), cases);
    EXPECT_TRUE(project_from_json(test::read_file(temp.path() / "notes.tavrodoc")).has_value());
    EXPECT_FALSE(fs::exists(temp.path() / "oval.tavrodoc"));

    const test::ProgramRun got =
        test::run_tavrolin({"tool", "get_project", "new.tavrodoc"}, temp.path());
    EXPECT_EQ(got.exit_code, 0);
    EXPECT_EQ(got.err, "");
    ASSERT_TRUE(got.out.ends_with("}\n")) << got.out;
    const nlohmann::json summary = nlohmann::json::parse(got.out);
    EXPECT_EQ(got.out, summary.dump(2) + "\n");
    EXPECT_EQ(summary.at("title"), "Intro");
    EXPECT_EQ(summary.at("shape"), "tall");
}

// A file named as the project, or given to open_project, that is no regular file, too large or
// plainly no project is refused at once: it is never read whole, so it costs no time or memory.
TEST(TerminalTools, RefusesAFileThatIsNoProjectAtOnce) {
    const test::TempDir temp;
    ASSERT_EQ(mkfifo((temp.path() / "pipe.tavrodoc").c_str(), 0600), 0);
    write_sparse_file(temp.path() / "video.mp4", "\0\0\0\x18"s + "ftypmp42", 2048 * mebibyte);
    write_sparse_file(temp.path() / "notes.tavrodoc", "my notes", 200 * mebibyte);
    const struct {
        const char* path;
        std::string error;
    } cases[] = {
        {"/dev/zero", "Can't read /dev/zero: Not a regular file\n"},
        {"pipe.tavrodoc", "Can't read pipe.tavrodoc: Not a regular file\n"},
        {"video.mp4", "Can't read video.mp4: File too large (os error 27)\n"},
        {"notes.tavrodoc", "Not a Tavrolin project: expected value at line 1 column 1\n"},
    };
    for (const auto& c : cases) {
        for (const std::vector<std::string>& words :
             {std::vector<std::string>{"tool", "get_project", c.path},
              std::vector<std::string>{"tool", "open_project", fmt::format("path={}", c.path)}}) {
            SCOPED_TRACE(fmt::format("tavrolin {}", fmt::join(words, " ")));
            const auto started = std::chrono::steady_clock::now();
            const test::ProgramRun run = test::run_tavrolin(words, temp.path(), 30s);
            EXPECT_LT(std::chrono::steady_clock::now() - started, refusal_time);
            EXPECT_LT(run.peak_memory, refusal_memory);
            EXPECT_EQ(run.exit_code, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, c.error);
        }
    }
}

// A value read from a file stops at 256 MiB: past that the words are refused (exit 2), a regular
// file by its size before it is read, anything else a byte past the bound, and the project is
// left as it was. A FIFO is read to its end, as any reader would.
TEST(TerminalTools, RefusesAValueFileOverTheBoundAndReadsAFifo) {
    const test::TempDir temp;
    const fs::path project = temp.path() / "talk.tavrodoc";
    ASSERT_EQ(
        test::run_tavrolin({"tool", "create_project", "talk.tavrodoc"}, temp.path()).exit_code, 0);
    const std::string before = test::read_file(project);
    write_sparse_file(temp.path() / "big.txt", "", 300 * mebibyte);
    const std::string over = " is over 256 MiB, more than a value can hold.";
    const std::vector<RunCase> cases = {
        {{"tool", "add_text", "talk.tavrodoc", "text=@big.txt"},
         2,
         "",
         usage_error_text("Can't read big.txt: The file" + over)},
        {{"tool", "add_text", "talk.tavrodoc", "text=@/dev/zero"},
         2,
         "",
         usage_error_text("Can't read /dev/zero: The file" + over)},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(fmt::format("tavrolin {}", fmt::join(c.words, " ")));
        const test::ProgramRun run = test::run_tavrolin(c.words, temp.path(), 30s);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_EQ(test::read_file(project), before);

    const fs::path fifo = temp.path() / "words.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opened without waiting until the program opens it to read, so a run that never does
    // leaves no thread stuck.
    std::thread writer([&fifo] {
        for (const auto until = std::chrono::steady_clock::now() + 60s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(10ms)) {
            const UniqueFd fd(open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
            if (!fd) continue;
            (void)write_all(fd.get(), "from a pipe");
            return;
        }
    });
    const test::ProgramRun piped =
        test::run_tavrolin({"tool", "add_text", "talk.tavrodoc", "text=@words.txt"}, temp.path());
    writer.join();
    EXPECT_EQ(piped.exit_code, 0) << piped.err;
    EXPECT_NE(test::read_file(project).find("\"from a pipe\""), std::string::npos);
}

// "@-" takes all of standard input, line breaks and all.
TEST(TerminalTools, TakesAValueFromStandardInput) {
    const test::TempDir temp;
    const test::ProgramRun made = test::run_tavrolin_with_input(
        {"tool", "create_project", "path=talk.tavrodoc", "title=@-"}, temp.path(), "Two\nlines\n");
    EXPECT_EQ(made.exit_code, 0) << made.err;
    const auto project = project_from_json(test::read_file(temp.path() / "talk.tavrodoc"));
    ASSERT_TRUE(project) << project.error();
    EXPECT_EQ(project->title, "Two\nlines\n");
}

}  // namespace
}  // namespace tav
