/*
 * Checks which font of a family serves a character, what replaces unknown families and unusable
 * fonts, whether a context holds on to its font bytes, and how unreadable files are reported.
 * Family tests mostly tell fonts apart by glyph advances: a text is measured in the family under
 * test and in a reference family, and equal widths count as the same font. That proves something
 * only where the fonts' widths differ.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/fonts.h"
#include "tests/gfx/font_test_fonts.h"

namespace tav::gfx {
namespace {

using test::test_fonts;
using test::text_job;

std::vector<float> advances(Fonts& fonts, const std::string& text, const std::string& family) {
    std::vector<float> result;
    for (const Row& row : fonts.measure(text_job(text, family)).rows) {
        for (const Glyph& glyph : row.glyphs)
            result.push_back(glyph.advance);
    }
    return result;
}

TEST(FontFamilies, CharactersMissingFromTheFirstFontComeFromTheNext) {
    FontDefinitions definitions = test_fonts();
    definitions.families["Inter alone"] = {"Inter"};
    definitions.families["Symbola alone"] = {"Symbola"};
    definitions.families["Hack alone"] = {"Hack"};
    Fonts fonts(definitions);
    struct Case {
        std::string family;
        std::string text;
        std::string served_by;
    };
    const Case cases[] = {
        {"Clean", "A", "Inter alone"},
        {"Clean", "\u2603", "Symbola alone"},
        {"Clean", "\U0001F600", "Symbola alone"},
        {"Typewriter", "A", "Hack alone"},
        {"Typewriter", "\u2603", "Symbola alone"},
    };
    for (const Case& c : cases) {
        const std::vector<float> got = advances(fonts, c.text, c.family);
        // One advance per character, not per byte: U+1F600 takes four bytes in UTF-8. Stopping
        // here also guards `got[0]` below.
        ASSERT_EQ(got.size(), 1u) << c.family << " " << c.text;
        EXPECT_GT(got[0], 0.0f) << c.family << " " << c.text;
        EXPECT_EQ(got, advances(fonts, c.text, c.served_by)) << c.family << " " << c.text;
    }
    // Without the fallback the snowman is the first font's missing-glyph box.
    EXPECT_NE(advances(fonts, "\u2603", "Inter alone"), advances(fonts, "\u2603", "Clean"));
    // U+10FFFD is a private-use character that no font here is expected to have. Its width equals
    // that of Inter's own box, so when the whole list fails the first font supplies the box.
    EXPECT_EQ(advances(fonts, "\u2603", "Inter alone"), advances(fonts, "\U0010FFFD", "Clean"));
}

TEST(FontFamilies, AnUnknownFamilyGetsTheDefaultOne) {
    const std::string text = "Wim mill";
    Fonts fonts(test_fonts());
    const std::vector<float> clean = advances(fonts, text, "Clean");
    for (const std::string family : {"Nope", "", "clean", "Handwriting (pen)"}) {
        EXPECT_EQ(advances(fonts, text, family), clean) << family;
    }
    FontDefinitions monospace_first = test_fonts();
    monospace_first.default_family = "Typewriter";
    Fonts other(monospace_first);
    const std::vector<float> typewriter = advances(other, text, "Nope");
    EXPECT_EQ(typewriter, advances(other, text, "Typewriter"));
    // Were the two families equally wide, the equality above could not show which default was
    // taken.
    EXPECT_NE(typewriter, clean);
    // Monospace: every advance alike; proportional: 'W' is wider than 'i'.
    for (const float advance : typewriter)
        EXPECT_EQ(advance, typewriter[0]);
    EXPECT_GT(clean[0], clean[1]);
}

TEST(FontFamilies, FontsThatCannotServeArePassedOver) {
    FontDefinitions definitions = test_fonts();
    definitions.fonts["Broken"] = std::make_shared<const FontData>(FontData{{'n', 'o', 't', 'a'}});
    definitions.fonts["Nothing"] = nullptr;
    // Three kinds of unusable entry come before Inter: a name given no font here, four bytes that
    // are no font, and a null pointer. Each must be skipped for the widths to equal those of
    // `Clean`.
    definitions.families["Patched"] = {"Missing", "Broken", "Nothing", "Inter"};
    definitions.families["Hollow"] = {"Broken"};
    Fonts fonts(definitions);
    EXPECT_EQ(advances(fonts, "Ab", "Patched"), advances(fonts, "Ab", "Clean"));

    // A family without a usable font, and no default family to fall back to: nothing has
    // width or height, and nothing fails.
    definitions.default_family = "Nowhere";
    Fonts hollow(definitions);
    for (const std::string family : {"Hollow", "Nowhere", "Unknown"}) {
        const auto galley = hollow.layout(text_job("a b\nc", family), 2.0f);
        EXPECT_EQ(galley->size, (Vec2{0.0f, 0.0f})) << family;
        // The text keeps its structure without a font: `a b` gives three glyphs, the space
        // included, and `c` the second row. Stopping on a wrong count protects the indexing below.
        ASSERT_EQ(galley->rows.size(), 2u) << family;
        EXPECT_EQ(galley->rows[0].glyphs.size(), 3u) << family;
        EXPECT_EQ(galley->rows[0].glyphs[2].atlas, Rect{}) << family;
    }
}

TEST(FontFamilies, AContextKeepsItsFontBytesWhenTheDefinitionsGo) {
    // Bytes of its own, not shared with the other tests' definitions.
    auto definitions = std::make_unique<FontDefinitions>(
        FontDefinitions{.fonts = {{"Inter", test::font_file(test::inter_file)}},
                        .families = {{"Clean", {"Inter"}}},
                        .default_family = "Clean"});
    const std::weak_ptr<const FontData> bytes = definitions->fonts["Inter"];
    // This temporary context is gone by the end of the statement, so it cannot be what keeps the
    // bytes alive after `reset`; `bytes`, a weak pointer, owns nothing either.
    const Galley expected = Fonts(*definitions).measure(text_job("Still here"));
    Fonts fonts(*definitions);
    definitions.reset();
    EXPECT_FALSE(bytes.expired());
    const auto galley = fonts.layout(text_job("Still here"), 1.0f);
    EXPECT_EQ(galley->size, expected.size);
    EXPECT_GT(galley->rows[0].glyphs[0].atlas.width(), 0.0f);
}

TEST(FontFiles, AFileThatCannotBeReadIsNamedInTheError) {
    const auto missing = load_font_file("/nonexistent/Font.ttf");
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error(),
              "Couldn't read the font file /nonexistent/Font.ttf: No such file or directory.");
    // Linux opens a folder for reading without complaint and fails only at the read, so checking
    // the open alone would miss this case. The folder has to exist on the machine.
    const auto folder = load_font_file("/usr/share/fonts");
    ASSERT_FALSE(folder.has_value());
    EXPECT_EQ(folder.error(), "Couldn't read the font file /usr/share/fonts: Is a directory.");
    const auto inter = load_font_file(test::inter_file);
    ASSERT_TRUE(inter.has_value()) << inter.error();
    EXPECT_EQ((*inter)->bytes.size(), std::filesystem::file_size(test::inter_file));
}

// A file over the limit is refused before it is read (a sparse file: no disk space is used).
TEST(FontFiles, AHugeFileIsRefusedUnread) {
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / "huge-font.ttf";
    // Starting from a real font leaves size as the only reason to refuse it. Overwriting matters
    // because a failed ASSERT below returns before the file is removed.
    std::filesystem::copy_file(test::inter_file, path,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(path, max_font_file_bytes + 1);
    const auto huge = load_font_file(path);
    ASSERT_FALSE(huge.has_value());
    EXPECT_EQ(huge.error(),
              "Couldn't read the font file " + path.string() + ": it is larger than 128 MiB.");
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace tav::gfx
