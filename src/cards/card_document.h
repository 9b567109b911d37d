#pragma once

#include <string>
#include <string_view>

#include "cards/card_font_css.h"
#include "model/project.h"

namespace tav {

// The whole HTML document a card is rendered from, at `width` CSS pixels (rounded, not clamped):
// the page object script, the style text (font faces, theme rule, shared stylesheet, the kind's
// stylesheet and, for a still card, the still rule), the card's markup in the element with id
// "card", and the count-up script. An html card whose markup is a whole document of its own
// (it starts with a doctype or an html tag) keeps it, with the page object, font faces, theme
// rule and still rule put into its head.
std::string card_document(const Card& card, const CardTheme& theme, float width);

// The script that creates the page object `window.brenso`, first in every card document.
std::string_view page_script();

// The script, evaluated as a promise, that waits for the card's fonts and pictures and gives its
// height and animation length as {h, secs}.
std::string_view measure_script();

}  // namespace tav
