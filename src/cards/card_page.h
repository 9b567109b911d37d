#pragma once

#include <string>

#include "cards/card_font_css.h"
#include "model/project.h"

namespace tav {

// A card's own part of its page: the kind's stylesheet (CSS, maybe empty) and the markup that
// fills the page's element with id "card" (maybe empty).
struct CardPage {
    std::string stylesheet;
    std::string body;
    friend bool operator==(const CardPage&, const CardPage&) = default;
};

// The page of the card's kind (html for a template that names none), built from its field map
// and the theme's ink. Every field text reaches the page escaped, except the html kind's own
// markup and style. Never fails.
CardPage card_page(const Card& card, const CardTheme& theme);

}  // namespace tav
