#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "cards/card_kind_pages_p.h"
#include "cards/card_text.h"
#include "cards/embedded_text.h"
#include "cards/escape_html.h"
#include "embedded/timeline_stylesheet.h"
#include "platform/unicode.h"

namespace tav {
namespace {

struct TimelineEvent {
    std::string_view date;
    std::string_view what;
};

// What may stand between a date and what happened, tried in this order; a line with none of
// them is all event and no date.
constexpr std::array<std::string_view, 3> date_separators{":", " - ", "\u2013"};

TimelineEvent read_event(std::string_view line) {
    for (const std::string_view separator : date_separators) {
        const std::size_t at = line.find(separator);
        if (at != std::string_view::npos)
            return {trim(line.substr(0, at)), trim(line.substr(at + separator.size()))};
    }
    return {{}, line};
}

}  // namespace

CardPage timeline_page(const CardFields& fields) {
    const std::vector<std::string_view> lines = card_lines(field(fields, "events"));
    const float count = static_cast<float>(std::max<std::size_t>(1, lines.size()));
    const float axis_time = std::clamp(count * 0.5f, 1.2f, 3.0f);

    std::string body = card_title_heading(fields);
    auto out = std::back_inserter(body);
    fmt::format_to(out,
                   R"(<div class="tl"><div class="axis a" style="--anim:growx;--dur:{:.2f}s;{}">)"
                   R"(</div>)",
                   axis_time, delay_style(0.3f));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TimelineEvent event = read_event(lines[i]);
        // The moment the growing axis passes the middle of the event's column.
        const float start = (static_cast<float>(i) + 0.5f) * axis_time / count + 0.3f;
        fmt::format_to(out,
                       R"(<div class="ev"><div class="yr a" style="{}">{}</div>)"
                       R"(<div class="dot a" style="--anim:pop;{}"></div>)"
                       R"(<div class="tx a" style="{}">{}</div></div>)",
                       delay_style(start + 0.1f), escape_html(event.date), delay_style(start),
                       delay_style(start + 0.2f), markup_bold(event.what));
    }
    body += "</div>";
    return {std::string(embedded_text(embedded::timeline_stylesheet())), std::move(body)};
}

}  // namespace tav
