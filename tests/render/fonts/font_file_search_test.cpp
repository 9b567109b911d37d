#include "render/fonts/font_file_search.h"

#include <gtest/gtest.h>

#include "tests/render/fonts/font_service_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

using FontFileSearchTest = test::FontServiceTest;

// Files on disk answer without asking the service; a family without one is fetched, and a
// failed fetch gives none.
TEST_F(FontFileSearchTest, FindsOnDiskThenFetches) {
    const fs::path installed_file = installed / "Local_Face.ttf";
    const fs::path downloaded_file = fonts_folder() / "Kept Family.ttf";
    test::write_file(installed_file, "installed");
    test::write_file(downloaded_file, "downloaded");

    EXPECT_EQ(find_or_fetch_font_file("Local Face"), installed_file);
    EXPECT_EQ(find_or_fetch_font_file("Kept Family"), downloaded_file);
    EXPECT_TRUE(server.requests().empty());

    EXPECT_EQ(find_or_fetch_font_file("Fixture Sans"), fonts_folder() / "Fixture Sans.ttf");
    EXPECT_EQ(find_or_fetch_font_file("Missing"), std::nullopt);
}

}  // namespace
}  // namespace tav
