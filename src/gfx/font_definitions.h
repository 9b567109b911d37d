#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tav::gfx {

// The bytes of one TrueType or OpenType font, read once and shared read-only by every font
// context (face 0 of the file is used).
struct FontData {
    std::vector<unsigned char> bytes;
};

// The largest font file read: far above real fonts (a few MiB; CJK collections some tens), so a
// huge file is refused before it is read into every font context.
inline constexpr std::uint64_t max_font_file_bytes = std::uint64_t{128} << 20;

// Reads a whole font file; the error is a sentence naming the file.
std::expected<std::shared_ptr<const FontData>, std::string> load_font_file(
    const std::filesystem::path& path);

// Named fonts and the families bound to lists of them. A character missing from a family's first
// font comes from the next font of its list, and so on. A family name the definitions lack is
// served by `default_family`; font names a family lists but `fonts` lacks are passed over.
struct FontDefinitions {
    std::map<std::string, std::shared_ptr<const FontData>, std::less<>> fonts;
    std::map<std::string, std::vector<std::string>, std::less<>> families;
    std::string default_family;
};

}  // namespace tav::gfx
