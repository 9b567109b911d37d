#include "render/fonts/system_fonts.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/fonts/font_files_p.h"
#include "render/fonts/font_lookup_p.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"
#include "tests/render/fonts/font_service_fixture.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

void touch(const fs::path& path) {
    fs::create_directories(path.parent_path());
    test::write_file(path, "not read by the scan");
}

std::vector<std::string> families(const std::vector<SystemFont>& fonts) {
    std::vector<std::string> names;
    for (const SystemFont& font : fonts)
        names.push_back(font.family);
    return names;
}

class SystemFontsTest : public ::testing::Test {
  protected:
    ~SystemFontsTest() override { set_font_folders(std::nullopt); }
    test::TempDir dir;
};

// Families come from file names: ".ttf" and ".otf" in any case, "_" read as a space; other
// files are not fonts. The list is sorted ignoring case.
TEST_F(SystemFontsTest, FamiliesFromFileNames) {
    const fs::path fonts = dir.path() / "fonts";
    touch(fonts / "Open_Sans.TTF");
    touch(fonts / "Open_Sans.ttc");
    touch(fonts / "zeta.otf");
    touch(fonts / "Beta.Book.ttf");
    touch(fonts / "readme.txt");
    touch(fonts / "ttf");
    touch(fonts / "nested" / "alpha.ttf");
    const std::vector<SystemFont> found = scan_font_folders(std::vector{fonts});
    EXPECT_EQ(families(found),
              (std::vector<std::string>{"alpha", "Beta.Book", "Open Sans", "zeta"}));
    EXPECT_EQ(found.at(2).path, fonts / "Open_Sans.TTF");
}

// A font file's family comes from its naming table, so a family's style files make one entry,
// which stands on its regular face; a file that is no font keeps its file name's family.
TEST_F(SystemFontsTest, StyleFilesMakeOneFamily) {
    const fs::path fonts = dir.path() / "fonts";
    test::install_comic_neue(fonts / "comic");
    fs::copy_file(test::hack_file, fonts / "Hack-Regular.ttf");
    touch(fonts / "Plain_Name.ttf");
    const std::vector<SystemFont> found = scan_font_folders(std::vector{fonts});
    EXPECT_EQ(families(found), (std::vector<std::string>{"Comic Neue", "Hack", "Plain Name"}));
    EXPECT_EQ(found.at(0).path, fonts / "comic" / "ComicNeue-Regular.otf");
    EXPECT_EQ(found.at(1).path, fonts / "Hack-Regular.ttf");
}

// A folder and five levels below it are walked, not six.
TEST_F(SystemFontsTest, WalksFiveLevelsDeep) {
    const fs::path fonts = dir.path() / "fonts";
    touch(fonts / "1/2/3/4/5/Five_Down.ttf");
    touch(fonts / "1/2/3/4/5/6/Six_Down.ttf");
    EXPECT_EQ(families(scan_font_folders(std::vector{fonts})),
              (std::vector<std::string>{"Five Down"}));
}

// One entry per exact name, from the folder scanned first; names differing in case both stay;
// a folder that does not exist adds nothing.
TEST_F(SystemFontsTest, FirstFolderWinsPerExactName) {
    const fs::path first = dir.path() / "first";
    const fs::path second = dir.path() / "second";
    touch(first / "arial.ttf");
    touch(second / "arial.ttf");
    touch(second / "Arial.ttf");
    touch(second / "sub" / "arial.otf");
    const std::vector<SystemFont> found =
        scan_font_folders(std::vector{dir.path() / "absent", first, second});
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].family, "arial");
    EXPECT_EQ(found[0].path, first / "arial.ttf");
    EXPECT_EQ(found[1].family, "Arial");
}

// Of files of one family in one folder, the first by name wins, whatever order the file system
// lists them in (tmpfs lists the newest first, ext4 by a hash of the name).
TEST_F(SystemFontsTest, WithinAFolderTheFirstNameWins) {
    const fs::path fonts = dir.path() / "fonts";
    for (const char* sub : {"a", "b", "c", "d", "e"})
        touch(fonts / sub / "Twin.ttf");
    const std::vector<SystemFont> found = scan_font_folders(std::vector{fonts});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].path, fonts / "a" / "Twin.ttf");
}

TEST_F(SystemFontsTest, StandardFoldersFollowHome) {
    test::ScopedEnv home("HOME", "/home/someone");
    EXPECT_EQ(font_folders(),
              (std::vector<fs::path>{"/usr/share/fonts", "/usr/local/share/fonts",
                                     "/home/someone/.local/share/fonts", "/home/someone/.fonts"}));
    set_font_folders(std::vector<fs::path>{dir.path()});
    EXPECT_EQ(font_folders(), std::vector<fs::path>{dir.path()});
}

// The downloaded file comes first, then an installed font of exactly that name. A new folder
// list, a landed download and a new file are seen at once.
TEST_F(SystemFontsTest, FileForFamily) {
    test::ScopedEnv data_home("XDG_DATA_HOME", (dir.path() / "data").string());
    const fs::path first = dir.path() / "first";
    const fs::path second = dir.path() / "second";
    touch(first / "Lookup_Serif.ttf");
    touch(first / "Lookup_Both.otf");
    touch(second / "Lookup_Later.ttf");
    set_font_folders(std::vector{first});

    EXPECT_EQ(font_file_for_family("Lookup Serif"), first / "Lookup_Serif.ttf");
    EXPECT_EQ(font_file_for_family("lookup serif"), std::nullopt);
    EXPECT_EQ(font_file_for_family("Lookup Later"), std::nullopt);

    const fs::path downloaded = fonts_folder() / "Lookup Both.ttf";
    test::write_file(downloaded, "any bytes");
    EXPECT_EQ(font_file_for_family("Lookup Both"), downloaded);

    set_font_folders(std::vector{first, second});
    EXPECT_EQ(font_file_for_family("Lookup Later"), second / "Lookup_Later.ttf");

    touch(second / "Lookup_Newer.ttf");
    EXPECT_EQ(font_file_for_family("Lookup Newer"), second / "Lookup_Newer.ttf");
}

}  // namespace
}  // namespace tav
