#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/project.h"

namespace tav {

// The six accent colours of a card page, "--c1" to "--c6" in order. Kinds also write them out
// literally (chart fills), so every choice between the sets goes through `card_accents`.
using CardAccents = std::array<std::string_view, 6>;

// For a light ink on a dark board.
inline constexpr CardAccents BRIGHT_ACCENTS{"#ff8a5b", "#5bc0eb", "#fde74c",
                                            "#9bc53d", "#c3a6ff", "#ff6b81"};
// For a dark ink.
inline constexpr CardAccents DEEP_ACCENTS{"#e4572e", "#2e86ab", "#f3a712",
                                          "#3bb273", "#7768ae", "#d1495b"};

// 0.3 R + 0.59 G + 0.11 B in floats.
float ink_luminance(Rgb ink);

// The bright accents for an ink of luminance above 140, else the deep ones.
const CardAccents& card_accents(Rgb ink);

// The page's ":root" rule: the ink as --ink and at three opacities (--muted, --line, --panel),
// the page width in whole pixels (--w), the font stack (--font) and the accents (--c1 to --c6).
std::string theme_rule(Rgb ink, float page_width, std::string_view font_stack);

// The rules every card page shares: box model, body text, the card box, headings, bold text, the
// keyframes and the animation class "a", each rule followed by a line feed.
std::string_view base_stylesheet();

// The rule that shows every element of a still card in its final state from the first frame.
std::string_view still_rule();

// An element's animation start in its inline style: "--d:" and the seconds with two decimals.
std::string delay_style(float seconds);

}  // namespace tav
