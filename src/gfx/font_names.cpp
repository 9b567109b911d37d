/*
 * Opens a font file with a FreeType library of its own for the length of one call, copies out the
 * names and style flags, then closes both again.
 */
#include "gfx/font_names.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace tav::gfx {

std::optional<FontNames> read_font_names(const std::filesystem::path& file) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return std::nullopt;
    std::optional<FontNames> names;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), 0, &face) == 0) {
        if (face->family_name != nullptr && face->family_name[0] != '\0') {
            // The strings must be copied before FT_Done_Face frees the ones they come from.
            names = FontNames{
                .family = face->family_name,
                .style = face->style_name != nullptr ? face->style_name : "",
                .bold = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0,
                .italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0,
            };
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return names;
}

}  // namespace tav::gfx
