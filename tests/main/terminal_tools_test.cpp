// The terminal tools of the built program: tools, tool, call and card.
#include <string>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "cli/program_run.h"
#include "cli/usage.h"
#include "mcp/catalogue/tool_catalogue.h"
#include "platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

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

}  // namespace
}  // namespace tav
