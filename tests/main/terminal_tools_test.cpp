// The terminal tools of the built program: tools, tool, call and card.
#include <string>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "cli/program_run.h"
#include "cli/usage.h"
#include "mcp/catalogue/tool_catalogue.h"
#include "model/project_file.h"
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
