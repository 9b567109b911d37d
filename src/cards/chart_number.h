#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

// A number read out of card text ("45%", "$1,200", "-3.5°C"), kept with how it was written so a
// changed value can be written back in the same style.
struct ChartNumber {
    std::string prefix;        // the text before the number, without trailing "-"
    std::string suffix;        // the text after the number's digits
    double value = 0.0;        // negative when a "-" stands right before the first digit
    std::size_t decimals = 0;  // characters after the number's first "."
    bool grouped = false;      // written with "," thousands separators
    friend bool operator==(const ChartNumber&, const ChartNumber&) = default;
};

// The most digits format_chart_number writes after the point; a reading with more is written
// with this many. Bounds the text a number read from anyone's input can grow to.
inline constexpr std::size_t chart_number_max_decimals = 100;

// The first number in the trimmed text: it starts at an ASCII digit or at a "." followed by one
// and runs over digits, "," and "." (trailing "," and "." belong to the suffix). None when the
// text has no digit, or when the run is no decimal number ("1.2.3") or lies beyond a double.
std::optional<ChartNumber> parse_chart_number(std::string_view text);

// "-" for a value below zero (so -0.4 with no decimals is "-0"), the prefix, the absolute value
// with `decimals` digits (at most chart_number_max_decimals) rounded half to even, "," groups
// when `grouped`, and the suffix.
std::string format_chart_number(const ChartNumber& number);

}  // namespace tav
