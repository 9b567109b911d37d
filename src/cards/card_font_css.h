#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/project.h"
#include "render/fonts/font_file_search.h"

namespace tav {

// What a card page needs of the card's font and ink.
struct CardTheme {
    std::string font_stack;  // a CSS font-family list, the value of --font
    std::string font_face_rules =
        {};  // empty, or one @font-face rule carrying the font file inline
    Rgb ink;
    friend bool operator==(const CardTheme&, const CardTheme&) = default;
};

// The stack of the "Clean" look, also the fallback after every other family.
inline constexpr std::string_view default_font_stack =
    "'Inter','Segoe UI',Roboto,'Helvetica Neue',Arial,sans-serif";

// How the file of a family is found; the program's own search may download it.
using FontFileFinder = std::function<std::optional<std::filesystem::path>(std::string_view)>;

// The theme of a card drawn in `font` (trimmed; the built-in looks map to fixed stacks, served by
// the card engine's own fonts: browser_fonts.h). Any other family comes first in the stack and,
// when its file is found and readable, is embedded as a Base64 data URL, so the browser needs
// neither the font registry nor the network. A family that cannot be found or read only leaves
// the rules empty.
CardTheme card_font_css(Rgb ink, std::string_view font,
                        const FontFileFinder& find_file = find_or_fetch_font_file);

// The family a card in `font` is drawn in: for a built-in look, the card engine's family that the
// look's stack comes to (card_engine_family), which may not be the one it names first; any other
// family is itself, trimmed.
std::string_view card_face(std::string_view font);

}  // namespace tav
