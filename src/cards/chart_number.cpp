/*
 * Reads the first number out of a piece of text and writes such a number back in the same style.
 * Parsing splits the text into prefix, digit run and suffix and records the sign, decimals and
 * grouping; formatting puts these together again around a value that may have changed since.
 */
#include "cards/chart_number.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "platform/unicode.h"

namespace tav {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Where the number starts: the first digit, or a "." right before one.
std::size_t number_start(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (is_digit(text[i])) return i;
        if (text[i] == '.' && i + 1 < text.size() && is_digit(text[i + 1])) return i;
    }
    return std::string_view::npos;
}

// `digits` with a "," before every digit that has a multiple of three digits after it.
std::string grouped_digits(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // "1234567" gets its commas before "2" and "5", where six and three digits remain; testing
        // i > 0 keeps "123456" from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::optional<ChartNumber> parse_chart_number(std::string_view text) {
    text = trim(text);
    const std::size_t start = number_start(text);
    if (start == std::string_view::npos) return std::nullopt;

    std::size_t end = start;
    while (end < text.size() && (is_digit(text[end]) || text[end] == ',' || text[end] == '.'))
        ++end;
    // This stops at a digit at the latest, because the run starts with a digit or with a "." that
    // has one after it.
    while (text[end - 1] == ',' || text[end - 1] == '.')
        --end;
    const std::string_view run = text.substr(start, end - start);

    std::string plain;
    plain.reserve(run.size());
    std::ranges::copy_if(run, std::back_inserter(plain), [](char c) { return c != ','; });
    double value = 0.0;
    const auto [stop, error] =
        std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
    // For "1.2.3" the conversion succeeds but stops after "1.2", so the end position has to be
    // checked as well as the error.
    if (error != std::errc{} || stop != plain.data() + plain.size()) return std::nullopt;

    std::string_view prefix = text.substr(0, start);
    // "$-5" becomes prefix "$" and value -5. The dashes leave the prefix because formatting writes
    // the sign itself, giving "-$5".
    const bool negative = prefix.ends_with('-');
    while (prefix.ends_with('-'))
        prefix.remove_suffix(1);
    const std::size_t point = run.find('.');
    return ChartNumber{
        .prefix = std::string(prefix),
        .suffix = std::string(text.substr(end)),
        .value = negative ? -value : value,
        .decimals = point == std::string_view::npos ? 0 : run.size() - point - 1,
        .grouped = run.contains(','),
    };
}

std::string format_chart_number(const ChartNumber& number) {
    const std::size_t decimals = std::min(number.decimals, chart_number_max_decimals);
    std::string digits = fmt::format("{:.{}f}", std::fabs(number.value), decimals);
    if (number.grouped) {
        // Only the digits before the point are grouped; without a point the whole text is: 1234.5
        // with one decimal becomes "1,234.5".
        const std::size_t point = std::min(digits.find('.'), digits.size());
        digits = grouped_digits(std::string_view(digits).substr(0, point)) + digits.substr(point);
    }
    return fmt::format("{}{}{}{}", number.value < 0.0 ? "-" : "", number.prefix, digits,
                       number.suffix);
}

}  // namespace tav
