#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace tav {

// A fast 64-bit hash for in-memory lookup keys (never for names kept on disk): eight bytes at a
// time, each word folded in with one multiplication. Feed pieces in order from any seed.
constexpr uint64_t mix_word(uint64_t hash, uint64_t word) {
    hash = (hash ^ word) * 0x9e3779b97f4a7c15;
    return hash ^ (hash >> 29);
}

// The length goes in first, which keeps ("ab", "c") apart from ("a", "bc").
inline uint64_t word_hash(uint64_t hash, std::string_view bytes) {
    hash = mix_word(hash, bytes.size());
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        hash = mix_word(hash, word);
    }
    if (i == bytes.size()) return hash;
    uint64_t tail = 0;
    std::memcpy(&tail, bytes.data() + i, bytes.size() - i);
    return mix_word(hash, tail);
}

}  // namespace tav
