/*
 * Turns floats into text, with the shortest digits that round-trip or with two fixed decimals. The
 * shortest form splits the scientific output of std::to_chars into sign, digits and exponent, then
 * places the decimal point itself. NaN and infinities leave through a shared helper first, as they
 * have no exponent to parse.
 */
#include "sound/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include <fmt/format.h>

namespace tav {
namespace {

constexpr float smallest_plain = 1e-4f;
constexpr float largest_plain = 1e16f;

std::string special_float_text(float value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-inf" : "inf";
}

}  // namespace

std::string shortest_float_text(float value) {
    if (!std::isfinite(value)) return special_float_text(value);
    // The shortest digits that read back as the value, as d.ddde±x.
    char buffer[32];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, written.ptr);
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    // The copy gives atoi its terminator, and atoi accepts the plus sign of "e+01".
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());

    std::string text;
    if (mantissa.starts_with('-')) {
        text = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits(mantissa.substr(0, 1));
    if (mantissa.size() > 2) digits += mantissa.substr(2);  // past "d."

    const float size = std::fabs(value);
    // Zero is kept out of the exponent form, so it comes out as "0.0", or "-0.0" when negative.
    if (size != 0.0f && (size < smallest_plain || size >= largest_plain)) {
        text += digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        return text + fmt::format("e{}", exponent);
    }
    if (exponent < 0) {
        return text + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    // 30.5 is 3.05e+01, so two of the digits "305" go before the point; 100 is 1e+02, so "1" is
    // padded to "100" and given ".0".
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        return text + digits + std::string(whole - digits.size(), '0') + ".0";
    }
    return text + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string two_decimals(float value) {
    if (!std::isfinite(value)) return special_float_text(value);
    return fmt::format("{:.2f}", value);
}

}  // namespace tav
