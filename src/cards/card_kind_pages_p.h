#pragma once

#include <map>
#include <string>
#include <string_view>

#include "cards/card_page.h"
#include "cards/card_page_theme.h"

namespace tav {

using CardFields = std::map<std::string, std::string>;

// A field's value by key; a missing key reads as the empty text.
inline std::string_view field(const CardFields& fields, std::string_view key) {
    const auto found = fields.find(std::string(key));
    return found == fields.end() ? std::string_view{} : std::string_view{found->second};
}

// The page builder of each kind. Builders never fail: malformed input gives fewer items or an
// empty-state message.
CardPage chart_page(const CardFields& fields, const CardAccents& accents);
CardPage stat_page(const CardFields& fields);
CardPage table_page(const CardFields& fields);
CardPage compare_page(const CardFields& fields);
CardPage steps_page(const CardFields& fields);
CardPage timeline_page(const CardFields& fields);
CardPage checklist_page(const CardFields& fields);
CardPage quote_page(const CardFields& fields);
CardPage code_page(const CardFields& fields);
CardPage lower_third_page(const CardFields& fields, bool light_ink);
CardPage end_card_page(const CardFields& fields);
CardPage equation_page(const CardFields& fields);

}  // namespace tav
