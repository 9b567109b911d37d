#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tav {

// One argument value as written in a terminal:
// - "@-": all of standard input, read to its end, as a string;
// - "@PATH": the whole file as a string ("Can't read {path}: {why}");
//   either is refused once it is over the largest project file, 256 MiB, no more than a byte past
//   that read ("Standard input is over 256 MiB, more than a value can hold.", "Can't read {path}:
//   The file is over 256 MiB, ..."); a regular file over it is refused by its size, unread;
// - text starting with '"', '[' or '{', exactly true, false or null, or a decimal floating-point
//   number (optional sign, digits with an optional fraction, an optional exponent, or inf,
//   infinity or nan in any letter case): the JSON value, when the JSON reader takes the text
//   whole (no deeper than 128 levels); the text itself as a string when it doesn't (.5, +1, NaN);
// - anything else, the empty text included: the text as a string.
// Text read from a file or standard input must be UTF-8. A failure is a sentence for people.
std::expected<nlohmann::json, std::string> read_argument_value(std::string_view text);

// Whether the whole text is a decimal floating-point number as above.
bool reads_as_decimal_number(std::string_view text);

}  // namespace tav
