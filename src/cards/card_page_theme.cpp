/*
 * Supplies the CSS that card pages share: a root rule computed from ink, width and font stack, and
 * two fixed rules read from embedded text. The ink's luminance decides the accent set, and
 * theme_rule takes its accents through that same choice.
 */
#include "cards/card_page_theme.h"

#include <cmath>

#include <fmt/format.h>

#include "cards/embedded_text.h"
#include "embedded/base_stylesheet.h"
#include "embedded/still_rule.h"

namespace tav {

float ink_luminance(Rgb ink) {
    // The weights add up to 1, so the result keeps the channels' scale: (200, 100, 0) gives 60 +
    // 59 + 0 = 119, which selects the deep accents.
    return 0.3f * static_cast<float>(ink.r) + 0.59f * static_cast<float>(ink.g) +
           0.11f * static_cast<float>(ink.b);
}

const CardAccents& card_accents(Rgb ink) {
    return ink_luminance(ink) > 140.0f ? BRIGHT_ACCENTS : DEEP_ACCENTS;
}

std::string theme_rule(Rgb ink, float page_width, std::string_view font_stack) {
    const int r = ink.r, g = ink.g, b = ink.b;
    const CardAccents& c = card_accents(ink);
    return fmt::format(
        ":root{{--ink:rgb({0},{1},{2});--muted:rgba({0},{1},{2},.62);--line:rgba({0},{1},{2},.18);"
        "--panel:rgba({0},{1},{2},.06);--w:{3}px;--font:{4};--c1:{5};--c2:{6};--c3:{7};--c4:{8};"
        "--c5:{9};--c6:{10}}}",
        r, g, b, std::lround(page_width), font_stack, c[0], c[1], c[2], c[3], c[4], c[5]);
}

std::string_view base_stylesheet() {
    return embedded_text(embedded::base_stylesheet());
}

std::string_view still_rule() {
    return embedded_text(embedded::still_rule());
}

std::string delay_style(float seconds) {
    return fmt::format("--d:{:.2f}s", seconds);
}

}  // namespace tav
