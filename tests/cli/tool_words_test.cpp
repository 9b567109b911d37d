/*
 * Feeds command-line words to read_tool_words and checks the project path and JSON arguments it
 * makes of them, or the error text when it can't read a word. A call takes the words, an object of
 * arguments to start from, and a tool's input schema, or nullptr where no schema should steer the
 * reading. Expected arguments are compared as parsed JSON, so spacing and key order in the cases
 * don't matter.
 */
#include <string>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "cli/tool_command.h"
#include "mcp/tools/tool_catalogue.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

using nlohmann::json;

struct WordsCase {
    std::vector<std::string> words;
    // nullopt when no project is left after the last word, which includes one dropped by a
    // trailing --project.
    std::optional<std::string> project;
    const char* args;  // the arguments as JSON text
};

// A value that parses as JSON takes that type and the rest stays text: 42 becomes a number, but
// 007x, .5, +1, NaN and True are not valid JSON and stay strings. The first "=" alone splits a
// word, so a=b=c gives a the value b=c. Leading dashes are dropped from a key, so ----x=1 sets x.
TEST(ToolWords, ReadsTheProjectAndTheArgumentsWordByWord) {
    const WordsCase cases[] = {
        {{"talk.tavrodoc"}, "talk.tavrodoc", "{}"},
        {{"count=42", "ratio=0.5", "on=true", "none=null", R"(list=["a","b"])", R"(obj={"k":1})"},
         std::nullopt,
         R"({"count":42,"ratio":0.5,"on":true,"none":null,"list":["a","b"],"obj":{"k":1}})"},
        {{"name=Bob", "a=True", "b=007x", "c=.5", "d=+1", "e=NaN", "f="},
         std::nullopt,
         R"({"name":"Bob","a":"True","b":"007x","c":".5","d":"+1","e":"NaN","f":""})"},
        {{"a=b=c", "--title=Intro", "----x=1"},
         std::nullopt,
         R"({"a":"b=c","title":"Intro","x":1})"},
        // A later key replaces an earlier one.
        {{"x=1", "x=2"}, std::nullopt, R"({"x":2})"},
        // A "/" or "\" before the first "=" makes the word a path, as does a leading "=".
        {{R"(C:\talks\a=b\talk.tavrodoc)", "x=1"}, R"(C:\talks\a=b\talk.tavrodoc)", R"({"x":1})"},
        {{"talks/v=2/talk.tavrodoc"}, "talks/v=2/talk.tavrodoc", "{}"},
        {{"=x"}, "=x", "{}"},
        {{"--verbose"}, "--verbose", "{}"},
        // --json's members go in one by one; the later word wins either way.
        {{"--json", R"({"title":"A","n":1})", "title=B"}, std::nullopt, R"({"title":"B","n":1})"},
        {{"title=B", "--json", R"({"title":"A"})"}, std::nullopt, R"({"title":"A"})"},
        {{"--json", "{}"}, std::nullopt, "{}"},
        // --project names the project, also after a bare word; as the last word it drops it.
        {{"a.tavrodoc", "--project", "b.tavrodoc", "x=1"}, "b.tavrodoc", R"({"x":1})"},
        {{"--project", "b.tavrodoc", "--project"}, std::nullopt, "{}"},
        {{"x=1", "--project"}, std::nullopt, R"({"x":1})"},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(c.words, " ")));
        const auto read = read_tool_words(c.words, json::object(), nullptr);
        // Stops at an error, since the lines below read through the result and need a value in it.
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(read->project, c.project);
        EXPECT_EQ(read->args, json::parse(c.args));
    }
}

// Where the tool's schema takes only text, a word that reads as another JSON value keeps its text;
// a JSON string still reads as the string, and other properties read as JSON.
TEST(ToolWords, TextPropertiesKeepTheirWords) {
    // The schema comes back as a pointer, so it is checked before the call below dereferences it.
    const json* schema = tool_input_schema("add_text");
    ASSERT_NE(schema, nullptr);
    const std::vector<std::string> words = {"text=2024",           "font=null", "reveal=true",
                                            R"(emphasis="pulse")", "size=40",   "x=-3.5",
                                            "color=[1,2,3]",       "other=5"};
    const auto read = read_tool_words(words, json::object(), *schema);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->args, json::parse(R"({"text": "2024", "font": "null", "reveal": "true",
                                          "emphasis": "pulse", "size": 40, "x": -3.5,
                                          "color": [1, 2, 3], "other": 5})"));
}

// Once a project is set, by a bare word or by --project, another bare word is an error; a bare
// word followed by --project is allowed and replaces the project. Broken JSON and a JSON array
// give the same --json message.
TEST(ToolWords, ExplainsWordsItCannotRead) {
    const struct {
        std::vector<std::string> words;
        std::string error;
    } cases[] = {
        {{"x=1", "--json"}, "--json needs a value"},
        {{"--json", "[1]"}, "--json must be an object"},
        {{"--json", "{oops"}, "--json must be an object"},
        {{"--json", "@/nowhere/args.json"},
         "Can't read /nowhere/args.json: No such file or directory (os error 2)"},
        {{"text=@/nowhere/notes.txt"},
         "Can't read /nowhere/notes.txt: No such file or directory (os error 2)"},
        {{"a.tavrodoc", "b.tavrodoc"}, "Don't know what to do with 'b.tavrodoc'. Use key=value."},
        {{"a.tavrodoc", "--verbose"}, "Don't know what to do with '--verbose'. Use key=value."},
        {{"--project", "c.tavrodoc", "stray"},
         "Don't know what to do with 'stray'. Use key=value."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(c.words, " ")));
        // Equal only if the result holds an error with exactly this text, so a successful read
        // fails as well.
        EXPECT_EQ(read_tool_words(c.words, json::object(), nullptr), std::unexpected(c.error));
    }
}

TEST(ToolWords, StartsFromThePresetArguments) {
    const test::TempDir temp;
    test::write_file(temp.path() / "sales.csv", "Q1, 120\nQ2, 180\n");
    const std::vector<std::string> words = {"talk.tavrodoc",
                                            "data=@" + (temp.path() / "sales.csv").string()};
    // The words are added on top of the preset object. The value after @ is the file's whole
    // content, its last newline included.
    const auto read = read_tool_words(words, {{"template", "chart"}}, nullptr);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read->project, "talk.tavrodoc");
    EXPECT_EQ(read->args, json({{"template", "chart"}, {"data", "Q1, 120\nQ2, 180\n"}}));
    // A word with the preset's key replaces the preset value.
    EXPECT_EQ(read_tool_words(std::vector<std::string>{"template=table"}, {{"template", "chart"}},
                              nullptr)
                  ->args,
              json({{"template", "table"}}));
}

}  // namespace
}  // namespace tav
