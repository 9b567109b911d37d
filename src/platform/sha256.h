#pragma once

#include <string>
#include <string_view>

namespace tav {

// The SHA-256 digest of the bytes as 64 lower-case hex digits, the form package indexes publish.
// Empty when the digest cannot be computed, so it matches no published digest.
std::string sha256_hex(std::string_view bytes);

}  // namespace tav
