#include "cards/count_up.h"

#include <charconv>

#include <fmt/format.h>

#include "cards/embedded_text.h"
#include "cards/escape_html.h"
#include "embedded/count_up_script.h"

namespace tav {

namespace {

// The shortest fixed-point text that reads back as the same double (no exponent).
std::string exact_decimal(double value) {
    char text[400];  // the longest double in fixed notation has 309 digits before the point
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    return {text, written.ptr};
}

}  // namespace

std::string count_up_span(const ChartNumber& number, float at, float dur) {
    return fmt::format(
        R"(<span data-count="{}" data-dec="{}" data-pre="{}" data-suf="{}" data-at="{:.2f}" )"
        R"(data-dur="{:.2f}"{}>{}</span>)",
        exact_decimal(number.value), number.decimals, escape_html(number.prefix),
        escape_html(number.suffix), at, dur, number.grouped ? R"( data-sep="1")" : "",
        escape_html(format_chart_number(number)));
}

std::string_view count_up_script() {
    return embedded_text(embedded::count_up_script());
}

}  // namespace tav
