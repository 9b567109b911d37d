#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace tav {

// Standard Base64 (A-Z a-z 0-9 + /), padded with "=" to a multiple of four, no line breaks.
std::string base64_encode(std::span<const unsigned char> bytes);

// The bytes of such a text, into `out` (replaced; its capacity is reused). Strict: no white
// space, padding only at the end, and the unused bits of the last character zero. A failure names
// what is wrong, and `out` then holds whatever was decoded before it.
std::expected<void, std::string> base64_decode(std::string_view text, std::string& out);

}  // namespace tav
