#include "render/fonts/builtin_fonts.h"

#include <gtest/gtest.h>

#include "gfx/fonts.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

// The built-in fonts are byte for byte the Debian packages' files they were built from.
TEST(BuiltinFonts, EmbedTheWholeFiles) {
    const struct {
        const char* name;
        const char* path;
    } cases[] = {
        {clean_font_name, "/usr/share/fonts/opentype/inter/Inter-Regular.otf"},
        {typewriter_font_name, "/usr/share/fonts/truetype/hack/Hack-Regular.ttf"},
        {symbol_font_name, "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf"},
    };
    const gfx::FontDefinitions& definitions = builtin_font_definitions();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = definitions.fonts.find(c.name);
        ASSERT_NE(font, definitions.fonts.end());
        EXPECT_EQ(std::string(font->second->bytes.begin(), font->second->bytes.end()),
                  test::read_file(c.path));
    }
}

// A symbol (a snowman) the text fonts lack comes from the symbol font in both families.
TEST(BuiltinFonts, FamiliesFallBackToSymbols) {
    gfx::FontDefinitions definitions = builtin_font_definitions();
    definitions.families["Symbols only"] = {symbol_font_name};
    gfx::Fonts fonts(definitions);
    auto star_advance = [&fonts](const char* family) {
        const gfx::Galley galley =
            fonts.measure({.sections = {{.text = "A\u2603", .family = family, .size = 20.0f}}});
        return galley.rows.at(0).glyphs.at(1).advance;
    };
    const float symbol_advance = star_advance("Symbols only");
    EXPECT_GT(symbol_advance, 5.0f);
    EXPECT_EQ(star_advance("Clean"), symbol_advance);
    EXPECT_EQ(star_advance("Typewriter"), symbol_advance);
}

}  // namespace
}  // namespace tav
