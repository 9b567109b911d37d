/*
 * Checks the font folder and fontconfig file prepared for the card browser, and the family names
 * that cards may use with them. The first test prepares the folder twice, with one file damaged in
 * between. The second reads the family names out of the font data itself and looks up the
 * card_*_family constants among them. The third resolves CSS font stacks to those constants.
 */
#include "cards/browser_fonts.h"

#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include "tests/cards/card_engine_places.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

// A failed stat is recorded without ending the test; the result is then 0, since info starts
// zeroed.
ino_t inode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_ino;
}

// Copies by length, so zero bytes inside a font take part in the comparison.
std::string bytes_of(const CardFontFile& file) {
    return {reinterpret_cast<const char*>(file.bytes.data()), file.bytes.size()};
}

TEST(BrowserFonts, FolderHoldsEveryFontAndAFileIsRewrittenOnlyWhenItDiffers) {
    const test::CardEnginePlaces places;
    const fs::path fonts = places.web() / "fonts";
    const auto config = prepare_browser_fonts();
    ASSERT_TRUE(config.has_value()) << config.error();
    EXPECT_EQ(*config, places.web() / "fonts.conf");
    EXPECT_EQ(test::read_file(*config), browser_fontconfig(fonts, places.web() / "font-cache"));
    for (const CardFontFile& file : card_font_files())
        EXPECT_EQ(test::read_file(fonts / file.name), bytes_of(file)) << file.name;

    // A damaged file is put right; an intact one stays the same file, so fontconfig's cache of
    // the folder stays valid.
    const CardFontFile& damaged = card_font_files().front();
    // The first and the last file must be two different ones, so the font list needs at least two
    // entries.
    const CardFontFile& intact = card_font_files().back();
    test::write_file(fonts / damaged.name, "not a font");
    // Taken before the second preparation: a file replaced by an identical copy would have the
    // same contents, and just the inode number gives it away.
    const ino_t intact_inode = inode(fonts / intact.name);
    ASSERT_TRUE(prepare_browser_fonts().has_value());
    EXPECT_EQ(test::read_file(fonts / damaged.name), bytes_of(damaged));
    EXPECT_EQ(inode(fonts / intact.name), intact_inode);
}

TEST(BrowserFonts, EveryBoundFamilyIsAFontOfTheFolder) {
    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    std::set<std::string> families;
    for (const CardFontFile& file : card_font_files()) {
        FT_Face face = nullptr;
        // FreeType doesn't copy the bytes it is given here, so they have to outlive the face.
        ASSERT_EQ(FT_New_Memory_Face(library, file.bytes.data(),
                                     static_cast<FT_Long>(file.bytes.size()), 0, &face),
                  0)
            << file.name;
        // The name belongs to the face, so the set takes its own copy before the face is released.
        families.insert(face->family_name);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    for (const std::string_view family :
         {card_sans_family, card_serif_family, card_mono_family, card_cursive_family,
          card_math_family, card_symbol_family}) {
        EXPECT_TRUE(families.contains(std::string(family))) << family;
    }
}

// As the configuration binds them: an engine family or a generic name, quoted or not, else the
// sans family.
TEST(BrowserFonts, AStackComesToItsFirstFamilyTheEngineHas) {
    // In the 'Segoe Print' row two unknown families are passed over, with a blank before a comma,
    // until cursive matches. Arial and the empty stack match nothing and end at sans.
    const struct {
        std::string_view stack;
        std::string_view family;
    } cases[] = {
        {"'STIX',serif", card_serif_family},
        {"Roboto, serif", card_serif_family},
        {"\"Hack\"", card_mono_family},
        {"'Segoe Print', 'Bradley Hand' , cursive", card_cursive_family},
        {"'Comic Neue'", card_cursive_family},
        {"emoji", card_symbol_family},
        {"Arial", card_sans_family},
        {"", card_sans_family},
    };
    for (const auto& c : cases)
        EXPECT_EQ(card_engine_family(c.stack), c.family) << c.stack;
}

}  // namespace
}  // namespace tav
