#pragma once

#include <span>
#include <string_view>

namespace tav {

// The bytes of a text file linked into the program, as text.
inline std::string_view embedded_text(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace tav
