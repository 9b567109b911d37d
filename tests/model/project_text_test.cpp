#include "model/project_text.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "model/project.h"
#include "model/project_file.h"
#include "platform/descriptors.h"
#include "platform/file_stamp.h"
#include "platform/sha256.h"
#include "tests/platform/test_files.h"
#include "tests/platform/time_limit.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;

constexpr std::uintmax_t gibibyte = std::uintmax_t{1} << 30;

// Writes `start` at `path`, then grows the file to `size` (when larger) with zero bytes that take
// no room on the disk.
void write_case_file(const fs::path& path, const std::string& start, std::uintmax_t size) {
    test::write_file(path, start);
    if (size > start.size()) fs::resize_file(path, size);
}

std::expected<std::string, ProjectRefusal> text_in(const fs::path& path) {
    const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return read_project_text(fd.get());
}

// A project's text reaches the reader unchanged; a file that is plainly no project is refused
// at once, without reading it whole.
TEST(ReadProjectText, GivesAProjectsTextAndRefusesOtherFilesAtOnce) {
    const test::TempDir temp;
    const std::string project = project_to_json_pretty(new_project()).value();
    const struct {
        const char* name;
        std::string start;
        std::uintmax_t size;
        std::optional<std::string> text;  // none: refused
    } cases[] = {
        {"project", project, 0, project},
        {"white space first", " \r\n\t\n" + project, 0, " \r\n\t\n" + project},
        {"array form", "\n[1]", 0, "\n[1]"},
        // The reader refuses these with its own message; an empty autosave claim must read.
        {"empty", "", 0, ""},
        {"white space only", " \n", 0, " \n"},
        {"binary", "\0\x01\xff{"s, 0, std::nullopt},
        {"byte-order mark", "\xEF\xBB\xBF" + project, 0, std::nullopt},
        {"other text", "  title: {}", 0, std::nullopt},
        {"2 GiB video", "\0\0\0\x18"s + "ftypmp42", 2 * gibibyte, std::nullopt},
        {"2 GiB behind a brace", "{", 2 * gibibyte, std::nullopt},
        {"a byte over the bound", "{", max_project_file_bytes + 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = temp.path() / "case.tavrodoc";
        write_case_file(path, c.start, c.size);
        const auto started = std::chrono::steady_clock::now();
        const std::expected<std::string, ProjectRefusal> text = text_in(path);
        EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
        // Not the text itself in a failure's message: it may be gibibytes long.
        EXPECT_EQ(text.has_value(), c.text.has_value());
        if (text && c.text) {
            EXPECT_EQ(*text, *c.text);
        }
    }
}

TEST(ReadProjectText, ReadsAFileOfExactlyTheBound) {
    const test::TempDir temp;
    const fs::path path = temp.path() / "big.tavrodoc";
    write_case_file(path, "{", max_project_file_bytes);
    const std::expected<std::string, ProjectRefusal> text = text_in(path);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), max_project_file_bytes);
    EXPECT_EQ(text->front(), '{');
}

class ReadProjectFileTest : public ::testing::Test {
  protected:
    fs::path path_of(const char* name) const { return dir.path() / name; }
    std::string cannot_read(const char* name, const char* why) const {
        return "Can't read " + path_of(name).string() + ": " + why;
    }
    test::TempDir dir;
};

// The project comes with the version of the file it was read from.
TEST_F(ReadProjectFileTest, ReadsAProjectWithItsFilesVersion) {
    Project project = new_project();
    project.title = "Sleep";
    const std::string text = *project_to_json_pretty(project);
    test::write_file(path_of("talk.tavrodoc"), text);
    const auto read = read_project_file(path_of("talk.tavrodoc"));
    ASSERT_TRUE(read.has_value()) << read.error();
    EXPECT_EQ(read->project, project);
    EXPECT_EQ(read->stamp, read_file_stamp(path_of("talk.tavrodoc")));
    EXPECT_EQ(read->sha256, sha256_hex(text));
    test::write_file(path_of("spaced.tavrodoc"), *project_to_json(project) + " \n\t");
    EXPECT_TRUE(read_project_file(path_of("spaced.tavrodoc")).has_value());
}

// A relative reference names a file beside the project when there is one there; any other stays
// as written (the sample's paths are taken from the working folder).
TEST_F(ReadProjectFileTest, TakesRelativeMediaFromTheFilesFolderWhenTheyAreThere) {
    fs::create_directory(path_of("talk media"));
    test::write_file(path_of("talk media/narration-1.wav"), "clip");
    Project project = new_project();
    Element item = new_element(project, Image{"talk media/me.png", 10, 10}, {0, 0});
    item.narration.emplace().audio = "talk media/narration-1.wav";
    project.elements.push_back(item);
    project.music = "samples/leaf/voice-1.ogg";
    project.hand_photo = HandPhoto{.path = "/pictures/hand.png"};
    test::write_file(path_of("talk.tavrodoc"), *project_to_json_pretty(project));

    const Project read = read_project_file(path_of("talk.tavrodoc")).value().project;
    EXPECT_EQ(read.elements[0].narration->audio, path_of("talk media/narration-1.wav").string());
    EXPECT_EQ(std::get<Image>(read.elements[0].kind).path, "talk media/me.png");
    EXPECT_EQ(read.music, "samples/leaf/voice-1.ogg");
    EXPECT_EQ(read.hand_photo->path, "/pictures/hand.png");
}

// Each refusal says why; what is no regular file, too large or plainly no project is refused at
// once, never read whole, and opening never waits (a FIFO without a writer would block).
TEST_F(ReadProjectFileTest, RefusesWithItsReasonAtOnce) {
    const std::string valid = *project_to_json(new_project());
    test::write_file(path_of("trailing.tavrodoc"), valid + " {}");
    test::write_file(path_of("text.tavrodoc"), "hello");
    test::write_file(path_of("latin1.tavrodoc"), "{\"title\": \"caf\xe9\"}");
    write_case_file(path_of("video.tavrodoc"), "\0\0\0\x18"s + "ftypmp42", 2 * gibibyte);
    write_case_file(path_of("huge.tavrodoc"), "{", max_project_file_bytes + 1);
    write_case_file(path_of("notes.tavrodoc"), "my notes", max_project_file_bytes);
    fs::create_directory(path_of("folder"));
    ASSERT_EQ(mkfifo(path_of("pipe.tavrodoc").c_str(), 0600), 0);

    const struct {
        fs::path path;
        std::string error;  // its start
    } cases[] = {
        {path_of("missing.tavrodoc"),
         cannot_read("missing.tavrodoc", "No such file or directory (os error 2)")},
        {path_of("folder"), cannot_read("folder", "Is a directory (os error 21)")},
        {path_of("pipe.tavrodoc"), cannot_read("pipe.tavrodoc", "Not a regular file")},
        {"/dev/zero", "Can't read /dev/zero: Not a regular file"},
        {path_of("huge.tavrodoc"), cannot_read("huge.tavrodoc", "File too large (os error 27)")},
        {path_of("latin1.tavrodoc"), cannot_read("latin1.tavrodoc", "The file is not UTF-8 text")},
        {path_of("video.tavrodoc"), cannot_read("video.tavrodoc", "File too large (os error 27)")},
        {path_of("notes.tavrodoc"), "Not a Tavrolin project: expected value at line 1 column 1"},
        {path_of("trailing.tavrodoc"), "Not a Tavrolin project: "},
        {path_of("text.tavrodoc"), "Not a Tavrolin project: expected value at line 1 column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<std::expected<ProjectFileRead, std::string>> read;
        const auto started = std::chrono::steady_clock::now();
        test::within(5s, [&] { read = read_project_file(c.path); });
        EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
        ASSERT_FALSE(read->has_value());
        EXPECT_TRUE(read->error().starts_with(c.error)) << read->error();
    }
}

}  // namespace
}  // namespace tav
