#pragma once

#include <span>
#include <string>

namespace tav {

// Standard Base64 (A-Z a-z 0-9 + /), padded with "=" to a multiple of four, no line breaks.
std::string base64_encode(std::span<const unsigned char> bytes);

}  // namespace tav
