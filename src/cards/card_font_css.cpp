#include "cards/card_font_css.h"

#include <fmt/format.h>

#include "cards/base64.h"
#include "cards/browser_fonts.h"
#include "gfx/font_definitions.h"
#include "platform/unicode.h"
#include "render/fonts/builtin_fonts.h"

namespace tav {

namespace {

std::string_view builtin_stack(std::string_view font) {
    if (font == typewriter_family) return "'Courier Prime','Courier New',monospace";
    if (font == pen_family) return "'Segoe Print','Bradley Hand','Comic Neue',cursive";
    return default_font_stack;
}

// The family as the inside of a single-quoted CSS string in a style element: apostrophes and
// backslashes dropped; "<", ">", '"' and control characters written as CSS escapes, which give
// the browser the same name while no "</style" or line break can end the string or the element.
std::string css_family_name(std::string_view font) {
    std::string name;
    name.reserve(font.size());
    for (const char c : font) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\'' || c == '\\') continue;
        if (byte < 0x20 || byte == 0x7f || c == '<' || c == '>' || c == '"')
            fmt::format_to(std::back_inserter(name), "\\{:x} ", byte);
        else
            name += c;
    }
    return name;
}

}  // namespace

std::string_view card_face(std::string_view font) {
    font = trim(font);
    if (font.empty() || is_builtin_family(font)) return card_engine_family(builtin_stack(font));
    return font;
}

CardTheme card_font_css(Rgb ink, std::string_view font, const FontFileFinder& find_file) {
    font = trim(font);
    if (font.empty() || is_builtin_family(font)) return {std::string(builtin_stack(font)), {}, ink};

    const std::string family = css_family_name(font);
    CardTheme theme{fmt::format("'{}',{}", family, default_font_stack), {}, ink};
    const std::optional<std::filesystem::path> file = find_file(font);
    if (!file) return theme;
    const auto data = gfx::load_font_file(*file);
    if (!data) return theme;
    theme.font_face_rules =
        fmt::format("@font-face{{font-family:'{}';src:url(data:font/ttf;base64,{})}}", family,
                    base64_encode((*data)->bytes));
    return theme;
}

}  // namespace tav
