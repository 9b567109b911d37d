#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// UTF-8 text helpers. Characters are Unicode scalar values; a byte that does not start a valid
// sequence counts as one character, so broken text is measured and cut without loss.

// The text without leading and trailing Unicode white space (the White_Space property).
std::string_view trim(std::string_view text);

// The text without trailing Unicode white space.
std::string_view trim_end(std::string_view text);

// Full Unicode case mapping, locale-independent ("ß" upper-cases to "SS").
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

std::size_t char_count(std::string_view text);

// The first `count` characters of the text (all of it when it is shorter).
std::string_view cut_chars(std::string_view text, std::size_t count);

// The longest prefix of at most `max_bytes` bytes that ends on a character boundary.
std::string_view cut_bytes(std::string_view text, std::size_t max_bytes);

// The text with every byte that does not belong to a valid character replaced by U+FFFD.
std::string to_valid_utf8(std::string_view text);

// The non-empty pieces of the text between runs of Unicode white space.
std::vector<std::string_view> split_at_white_space(std::string_view text);

// The non-empty runs of letters (Alphabetic) and numbers (general category N).
std::vector<std::string_view> alphanumeric_runs(std::string_view text);

// One character of a text: its code point, U+FFFD for a broken sequence, and its length in bytes.
struct TextChar {
    char32_t code = 0;
    std::size_t size = 0;
};

// The character that starts at byte `at`, which must lie inside the text.
TextChar char_at(std::string_view text, std::size_t at);

// The characters of the text, U+FFFD for each broken sequence.
std::u32string code_points(std::string_view text);

// The characters as UTF-8; a surrogate or a value past U+10FFFF becomes U+FFFD.
std::string to_utf8(std::u32string_view chars);

// One character appended as UTF-8, the same way.
void append_utf8(std::string& out, char32_t c);

// A letter of any script (the Alphabetic property).
bool is_unicode_letter(char32_t c);

// A decimal digit of any script (general category Nd).
bool is_unicode_digit(char32_t c);

// An upper-case or a lower-case character (the Uppercase and Lowercase properties).
bool is_unicode_upper(char32_t c);
bool is_unicode_lower(char32_t c);

// A letter (the Alphabetic property) or a number of any kind (general category N).
bool is_unicode_alphanumeric(char32_t c);

// A character that shows as itself: not a control, format, surrogate, private-use or unassigned
// character, and no separator but the plain space.
bool is_unicode_printable(char32_t c);

}  // namespace tav
