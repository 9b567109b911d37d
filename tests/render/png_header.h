#pragma once

#include <cstdint>
#include <string>

namespace tav::test {

// A grey PNG header that claims `width` × `height` pixels, with no pixels behind it: enough for
// a reader of the size alone.
inline std::string png_header(uint32_t width, uint32_t height) {
    std::string png = "\x89PNG\r\n\x1a\n";
    const auto put = [&png](uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<char>(value >> shift));
    };
    put(13);
    png += "IHDR";
    put(width);
    put(height);
    png += std::string("\x08\x00\x00\x00\x00", 5);
    put(0);  // stb_image does not check the CRC
    return png;
}

}  // namespace tav::test
