#include "model/project_text.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "model/project.h"
#include "model/project_file.h"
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
        const std::optional<std::string> text = read_project_text(path);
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
    const std::optional<std::string> text = read_project_text(path);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->size(), max_project_file_bytes);
    EXPECT_EQ(text->front(), '{');
}

// Only a regular file is read, and opening one of another kind never waits (a FIFO without a
// writer would block a reader for ever).
TEST(ReadProjectText, RefusesWhatIsNotARegularFileWithoutWaiting) {
    const test::TempDir temp;
    const fs::path fifo = temp.path() / "pipe.tavrodoc";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path folder = temp.path() / "folder.tavrodoc";
    fs::create_directory(folder);
    for (const fs::path& path :
         {fifo, folder, fs::path("/dev/zero"), temp.path() / "missing.tavrodoc"}) {
        SCOPED_TRACE(path);
        std::optional<std::string> text;
        test::within(5s, [&] { text = read_project_text(path); });
        EXPECT_EQ(text, std::nullopt);
    }
}

}  // namespace
}  // namespace tav
