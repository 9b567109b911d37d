#pragma once

#include <cstdint>
#include <string_view>

namespace tav {

// 64-bit FNV-1a, the hash that names cached content: each byte is XORed in, then the hash is
// multiplied by the prime, modulo 2^64. Feed pieces in order, starting from the offset basis.
inline constexpr uint64_t fnv1a_basis = 0xcbf29ce484222325;

constexpr uint64_t fnv1a(uint64_t hash, std::string_view bytes) {
    constexpr uint64_t prime = 0x100000001b3;
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= prime;
    }
    return hash;
}

}  // namespace tav
