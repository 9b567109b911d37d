#include "render/fonts/missing_fonts_p.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/render/fonts/font_service_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

using MissingFontsTest = test::FontServiceTest;

std::vector<std::string> missing(const std::vector<std::string>& families) {
    std::vector<std::string> found;
    for (const std::string& family : next_missing_font(families))
        found.push_back(family);
    return found;
}

// Built-in names (exactly) are never missing; a family is missing until its file exists.
TEST_F(MissingFontsTest, NextMissingFont) {
    const std::vector<std::string> families = {"Clean", "Gamma Book", "Handwriting (pen)",
                                               "Typewriter", "clean"};
    EXPECT_EQ(missing(families), (std::vector<std::string>{"Gamma Book", "clean"}));
    test::write_file(fonts_folder() / "Gamma Book.ttf", "x");
    EXPECT_EQ(missing(families), std::vector<std::string>{"clean"});
}

// One download per missing family, in list order; built-in families, families with a file and
// families installed under a file named after them (with "_" for a space) are not fetched, and
// failed downloads are passed over.
TEST_F(MissingFontsTest, FetchesEachMissingFamilyOnce) {
    test::write_file(installed / "Installed_Family.ttf", test::read_file(test::hack_file));
    test::write_file(fonts_folder() / "Had Before.ttf", "x");
    const std::vector<std::string> families = {
        "Clean",      "Missing",           "Fixture Sans", "Typewriter", "Installed Family",
        "Had Before", "Handwriting (pen)", "Fixture Sans", "clean"};
    fetch_missing_fonts(families);
    EXPECT_EQ(targets(), (std::vector<std::string>{"/css2?family=Missing",
                                                   "/css2?family=Fixture+Sans", "/files/inter.otf",
                                                   "/css2?family=clean", "/files/hack.ttf"}));
    EXPECT_EQ(fonts_folder_names(),
              (std::vector<std::string>{"Fixture Sans.ttf", "Had Before.ttf", "clean.ttf"}));
}

TEST_F(MissingFontsTest, NothingMissingFetchesNothing) {
    fetch_missing_fonts(std::vector<std::string>{"Clean", "Typewriter", "Handwriting (pen)"});
    fetch_missing_fonts({});
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace tav
