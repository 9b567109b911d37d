/*
 * Writes small files into a temporary folder and checks that read_project_file gives back an equal
 * project, or an error whose opening words tell a file that can't be read from one that holds no
 * project.
 */
#include "mcp/catalogue/project_reading.h"

#include <gtest/gtest.h>

#include "model/project_file.h"
#include "platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

class ReadProjectFileTest : public ::testing::Test {
  protected:
    // The same string goes to the reader and into the expected messages, which repeat the path as
    // it was given.
    std::string path_of(const char* name) const { return (dir.path() / name).string(); }
    test::TempDir dir;
};

TEST_F(ReadProjectFileTest, ReadsAProject) {
    Project project = new_project();
    project.title = "Sleep";
    test::write_file(dir.path() / "talk.tavrodoc", *project_to_json_pretty(project));
    const auto read = read_project_file(path_of("talk.tavrodoc"));
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(*read, project);
    // White space after the closing brace is accepted, while a second value there, as in
    // trailing.tavrodoc below, is refused.
    test::write_file(dir.path() / "spaced.tavrodoc", *project_to_json(project) + " \n\t");
    EXPECT_TRUE(read_project_file(path_of("spaced.tavrodoc")).has_value());
}

TEST_F(ReadProjectFileTest, Failures) {
    const std::string valid = *project_to_json(new_project());
    test::write_file(dir.path() / "trailing.tavrodoc", valid + " {}");
    test::write_file(dir.path() / "text.tavrodoc", "hello");
    // A lone byte E9 before the quote is not valid UTF-8, and this counts as a failed read, not as
    // a failed parse.
    test::write_file(dir.path() / "latin1.tavrodoc", "{\"title\": \"caf\xe9\"}");
    fs::create_directory(dir.path() / "folder");

    struct Case {
        const char* name;
        // Only a prefix is compared, so the parser's own wording after it may change.
        std::string starts;
    };
    const Case cases[] = {
        {"missing.tavrodoc",
         "Can't read " + path_of("missing.tavrodoc") + ": No such file or directory (os error 2)"},
        {"folder", "Can't read " + path_of("folder") + ": Is a directory (os error 21)"},
        {"latin1.tavrodoc", "Can't read " + path_of("latin1.tavrodoc") + ": "},
        {"trailing.tavrodoc", "Not a Tavrolin project: "},
        {"text.tavrodoc", "Not a Tavrolin project: "},
    };
    for (const Case& c : cases) {
        const auto read = read_project_file(path_of(c.name));
        ASSERT_FALSE(read.has_value()) << c.name;
        EXPECT_TRUE(read.error().starts_with(c.starts)) << read.error();
    }
}

}  // namespace
}  // namespace tav
