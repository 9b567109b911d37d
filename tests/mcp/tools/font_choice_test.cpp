#include "mcp/tools/font_choice.h"

#include <gtest/gtest.h>

#include "tests/render/fonts/font_service_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

using ChooseFontTest = test::FontServiceTest;

// Every file under the test's root, relative to it, sorted.
std::vector<std::string> files_under(const fs::path& root) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), root).string());
    }
    std::ranges::sort(files);
    return files;
}

TEST_F(ChooseFontTest, BuiltInAndInstalledFamiliesNeedNothing) {
    test::write_file(installed / "Local_Face.ttf", test::read_file(test::hack_file));
    for (const char* family : {"Clean", "Typewriter", "Handwriting (pen)", "Local Face"})
        EXPECT_EQ(choose_font(family), std::nullopt) << family;
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ChooseFontTest, FetchesAMissingFamilyOrNotesWhy) {
    EXPECT_EQ(choose_font("Fixture Sans"), std::nullopt);
    EXPECT_TRUE(fs::exists(fonts_folder() / "Fixture Sans.ttf"));
    // Already there: not fetched again.
    const std::size_t asked = server.requests().size();
    EXPECT_EQ(choose_font("Fixture Sans"), std::nullopt);
    EXPECT_EQ(server.requests().size(), asked);

    EXPECT_EQ(choose_font("Missing"),
              "Font 'Missing': Google Fonts has no font called \"Missing\". The default font will "
              "be used.");
    // "clean" is an ordinary family, fetched like any other.
    server.route("/css2", {.status = 404, .body = "no such family"});
    EXPECT_EQ(choose_font("clean"),
              "Font 'clean': Google Fonts has no font called \"clean\". The default font will be "
              "used.");
}

// A family name from an agent never puts a file outside the fonts folder: fetched, it lands
// there under a cleaned name; refused, the call still succeeds with its note.
TEST_F(ChooseFontTest, FamilyNamesStayInsideTheFontsFolder) {
    const std::string with_nul("nul\0x", 5);
    for (const std::string& family : {std::string("../../x"), std::string("a/b"), with_nul})
        EXPECT_EQ(choose_font(family), std::nullopt) << family;
    EXPECT_EQ(fonts_folder_names(),
              (std::vector<std::string>{".._.._x.ttf", "a_b.ttf", "nul_x.ttf"}));

    server.route("/css2", {.status = 404, .body = "no such family"});
    const std::optional<std::string> note = choose_font("../../y");
    ASSERT_TRUE(note.has_value());
    EXPECT_TRUE(note->starts_with("Font '../../y': ")) << *note;
    EXPECT_TRUE(note->ends_with(" The default font will be used.")) << *note;
    const fs::path fonts = fs::relative(fonts_folder(), root.path());
    for (const std::string& file : files_under(root.path())) {
        EXPECT_TRUE(file.starts_with(fonts.string() + "/")) << file;
    }
}

}  // namespace
}  // namespace tav
