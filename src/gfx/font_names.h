#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace tav::gfx {

// The names a font file gives its first face in its naming table: the family (the typographic
// family when the file has one, so "Comic Neue Light" is style "Light" of "Comic Neue"), the
// style, and whether the face is bold or italic.
struct FontNames {
    std::string family;
    std::string style;
    bool bold = false;
    bool italic = false;
};

// None when the file cannot be opened as a font or names no family. Reads only the tables that
// name and describe the face, not the glyphs. Safe from any thread.
std::optional<FontNames> read_font_names(const std::filesystem::path& file);

}  // namespace tav::gfx
