#pragma once

// What a drawing draws, written out as bytes so that two frames' drawings compare with memcmp.
// Only types without padding go in whole.

#include <cstddef>
#include <span>
#include <vector>

namespace tav {

template <typename T>
void append_bytes(std::vector<std::byte>& out, const T& value) {
    const auto* bytes = reinterpret_cast<const std::byte*>(&value);
    out.insert(out.end(), bytes, bytes + sizeof value);
}

// The count first, so that neighbouring spans can't trade elements unnoticed.
template <typename T>
void append_span(std::vector<std::byte>& out, std::span<const T> values) {
    append_bytes(out, values.size());
    const auto* bytes = reinterpret_cast<const std::byte*>(values.data());
    out.insert(out.end(), bytes, bytes + values.size_bytes());
}

}  // namespace tav
