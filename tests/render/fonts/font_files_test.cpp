/*
 * Pins down which bytes pass as a font and which path a family's download gets. The first test
 * feeds short made-up headers, then two real fonts, to the check. The second redirects the data
 * folder to a temporary directory before asking for any path.
 */
#include "render/fonts/font_files_p.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/render/fonts/font_service_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// The span only views the string, so the string must outlive it; a temporary argument lasts until
// the end of the full call expression.
std::span<const unsigned char> bytes_of(const std::string& text) {
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

// Accepted by size and signature alone; the fonts the tests download are real files.
TEST(FontFiles, AcceptedByLengthAndSignature) {
    // A four-byte tag plus nine makes 13 bytes, one more than the rejected "12 bytes" case.
    const std::string nine(9, 'x');
    const struct {
        const char* name;
        std::string bytes;
        bool accepted;
    } cases[] = {
        {"TrueType", std::string("\0\1\0\0", 4) + nine, true},
        {"OpenType with CFF", "OTTO" + nine, true},
        {"Apple TrueType", "true" + nine, true},
        {"12 bytes", "OTTO" + nine.substr(1), false},
        {"collection", "ttcf" + nine, false},
        {"WOFF", "wOFF" + nine, false},
        {"WOFF2", "wOF2" + nine, false},
        {"HTML", "<!doctype html><title>x</title>", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_accepted_font(bytes_of(c.bytes)), c.accepted);
    }
    EXPECT_TRUE(is_accepted_font(bytes_of(test::read_file(test::inter_file))));
    EXPECT_TRUE(is_accepted_font(bytes_of(test::read_file(test::hack_file))));
}

// "/", "\" and control characters become "_", spaces and letter case stay, and whatever the name
// the file stays in the fonts folder.
TEST(FontFiles, DownloadedFileNames) {
    test::TempDir dir;
    test::ScopedEnv data_home("XDG_DATA_HOME", dir.path().string());
    const fs::path folder = dir.path() / "Tavrolin" / "fonts";
    const struct {
        // The case with control characters gives its length, 12, so that the final NUL is kept and
        // becomes the last "_".
        std::string family;
        std::string file;
    } cases[] = {
        {"Open Sans", "Open Sans.ttf"},
        {"  Open Sans ", "  Open Sans .ttf"},
        {"A/B", "A_B.ttf"},
        {"C\\D", "C_D.ttf"},
        {"../../etc/passwd", ".._.._etc_passwd.ttf"},
        {"..", "...ttf"},
        {std::string("Tab\tNew\nNul\0", 12), "Tab_New_Nul_.ttf"},
        {"clean", "clean.ttf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        const fs::path path = downloaded_font_path(c.family);
        EXPECT_EQ(path.filename().string(), c.file);
        EXPECT_EQ(path.parent_path(), folder);
    }
    // Has to run before the fonts_folder() call below, which creates the directory.
    EXPECT_FALSE(fs::exists(folder)) << "only asking for the fonts folder creates it";
    EXPECT_EQ(fonts_folder(), folder);
    EXPECT_TRUE(fs::is_directory(folder));
}

}  // namespace
}  // namespace tav
