/*
 * Turns the lines of a checklist field into animated rows beneath the card's heading. Each line is
 * read as done or open and stripped of its leading marker, then written with a start time that
 * grows down the list. Done rows get a ticked box, open rows an empty one. With no lines, the page
 * holds just the heading.
 */
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "cards/card_kind_pages_p.h"
#include "cards/card_text.h"
#include "cards/embedded_text.h"
#include "embedded/checklist_stylesheet.h"
#include "platform/unicode.h"

namespace tav {
namespace {

struct ChecklistItem {
    // Points into the field's text, so the fields must outlive the item.
    std::string_view text;
    bool done = true;
};

// Bullets and ticks that may lead a done item without brackets.
constexpr std::array<std::string_view, 5> item_marks{"*", "-", "\u2022", "\u2713", "\u2714"};

// Only the line's very start is read for brackets, so "- [ ] x" is a done item that keeps them.
ChecklistItem read_item(std::string_view line) {
    // Brackets are tested before bullets are stripped, and they alone can make an item open: "[ ]
    // Milk" is open, while "[x] Milk", "* Milk" and "Milk" are done.
    if (line.starts_with("[ ]")) return {trim(line.substr(3)), false};
    if (line.starts_with("[x]") || line.starts_with("[X]")) return {trim(line.substr(3)), true};
    return {trim(without_leading_marks(line, item_marks)), true};
}

}  // namespace

CardPage checklist_page(const CardFields& fields) {
    const std::vector<std::string_view> lines = trimmed_lines(field(fields, "items"));
    const float count = static_cast<float>(std::max<std::size_t>(1, lines.size()));
    // Up to six items start 0.55 s apart; longer lists share 3.5 s, so ten items start 0.35 s
    // apart. Counting at least one item keeps the division defined for an empty list.
    const float gap = std::min(0.55f, 3.5f / count);

    std::string body = card_title_heading(fields);
    auto out = std::back_inserter(body);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const ChecklistItem item = read_item(lines[k]);
        const float start = static_cast<float>(k) * gap + 0.3f;
        if (item.done) {
            // The three delays run in sequence: the row slides in, its box pops 0.2 s later, and
            // the tick starts to draw 0.2 s after that.
            fmt::format_to(
                out,
                R"(<div class="it a" style="--anim:left;{}">)"
                R"(<div class="box on a" style="--anim:pop;{}"><svg viewBox="0 0 40 40">)"
                R"(<path class="a" pathLength="1" style="--anim:draw;--dur:.4s;{}")"
                R"( d="M7,21 L16,30 L33,10"></path></svg></div><span>{}</span></div>)",
                delay_style(start), delay_style(start + 0.2f), delay_style(start + 0.4f),
                markup_bold(item.text));
        } else {
            fmt::format_to(
                out,
                R"(<div class="it a open" style="--anim:left;{}"><div class="box"></div>)"
                R"(<span>{}</span></div>)",
                delay_style(start), markup_bold(item.text));
        }
    }
    return {std::string(embedded_text(embedded::checklist_stylesheet())), std::move(body)};
}

}  // namespace tav
