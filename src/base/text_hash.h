#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace tav {

// Hashes texts of any string type alike, so that an unordered container keyed by std::string
// (with std::equal_to<>) is searched with a string_view, without a copy of the key.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>()(text);
    }
};

}  // namespace tav
