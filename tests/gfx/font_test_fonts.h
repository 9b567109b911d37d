#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/font_definitions.h"
#include "gfx/galley.h"
#include "gfx/text_layout.h"

namespace tav::gfx::test {

inline const std::string inter_file = "/usr/share/fonts/opentype/inter/Inter-Regular.otf";
inline const std::string hack_file = "/usr/share/fonts/truetype/hack/Hack-Regular.ttf";
inline const std::string symbola_file =
    "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";

inline std::shared_ptr<const FontData> font_file(const std::string& path) {
    auto data = load_font_file(path);
    if (!data) ADD_FAILURE() << data.error();
    return data ? *data : nullptr;
}

// The program's two families over the system's copies of their fonts, read once per test run:
// "Clean" (Inter, then Symbola), the default, and "Typewriter" (Hack, then Symbola).
inline const FontDefinitions& test_fonts() {
    static const FontDefinitions definitions{
        .fonts = {{"Inter", font_file(inter_file)},
                  {"Hack", font_file(hack_file)},
                  {"Symbola", font_file(symbola_file)}},
        .families = {{"Clean", {"Inter", "Symbola"}}, {"Typewriter", {"Hack", "Symbola"}}},
        .default_family = "Clean"};
    return definitions;
}

inline LayoutJob text_job(std::string text, std::string family = "Clean", float size = 20.0f) {
    return {.sections = {{.text = std::move(text), .family = std::move(family), .size = size}}};
}

// The characters of each row.
inline std::vector<std::u32string> row_texts(const Galley& galley) {
    std::vector<std::u32string> rows;
    for (const Row& row : galley.rows) {
        std::u32string& text = rows.emplace_back();
        for (const Glyph& glyph : row.glyphs)
            text += glyph.chr;
    }
    return rows;
}

}  // namespace tav::gfx::test
