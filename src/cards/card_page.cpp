/*
 * Turns a card into its stylesheet and body markup. The card's template is resolved to a kind key,
 * the field map and the values derived from the theme's ink are gathered in one PageInputs, and
 * the builder listed under that key makes the page. The lambdas in the table give the builders one
 * signature while passing each only the inputs it takes.
 */
#include "cards/card_page.h"

#include <array>
#include <utility>

#include "cards/card_kind_pages_p.h"
#include "cards/card_kinds.h"

namespace tav {
namespace {

// Holds references into the card, so it must not outlive the card_page call that fills it.
struct PageInputs {
    const CardFields& fields;
    const CardAccents& accents;
    bool light_ink;
};

using PageBuilder = CardPage (*)(const PageInputs&);

// The author's own markup and style, unchanged; also the page of a template that names no kind.
CardPage html_page(const PageInputs& in) {
    return {.stylesheet = std::string(field(in.fields, "css")),
            .body = std::string(field(in.fields, "html"))};
}

// Looked up by key, so the order of rows is free. A row too few would still compile, leaving an
// empty key with a null builder.
constexpr std::array<std::pair<std::string_view, PageBuilder>, 13> page_builders{{
    {"chart", [](const PageInputs& in) { return chart_page(in.fields, in.accents); }},
    {"stat", [](const PageInputs& in) { return stat_page(in.fields); }},
    {"table", [](const PageInputs& in) { return table_page(in.fields); }},
    {"compare", [](const PageInputs& in) { return compare_page(in.fields); }},
    {"steps", [](const PageInputs& in) { return steps_page(in.fields); }},
    {"timeline", [](const PageInputs& in) { return timeline_page(in.fields); }},
    {"checklist", [](const PageInputs& in) { return checklist_page(in.fields); }},
    {"quote", [](const PageInputs& in) { return quote_page(in.fields); }},
    {"code", [](const PageInputs& in) { return code_page(in.fields); }},
    {"lower_third", [](const PageInputs& in) { return lower_third_page(in.fields, in.light_ink); }},
    {"end_card", [](const PageInputs& in) { return end_card_page(in.fields); }},
    {"equation", [](const PageInputs& in) { return equation_page(in.fields); }},
    {"html", html_page},
}};

}  // namespace

CardPage card_page(const Card& card, const CardTheme& theme) {
    // The same limit of 140 as in card_accents, so light_ink is true exactly when the accents are
    // the bright set.
    const PageInputs inputs{.fields = card.fields,
                            .accents = card_accents(theme.ink),
                            .light_ink = ink_luminance(theme.ink) > 140.0f};
    const std::string_view kind = stored_card_kind(card).key;
    for (const auto& [key, build] : page_builders) {
        if (key == kind) return build(inputs);
    }
    return html_page(inputs);
}

}  // namespace tav
