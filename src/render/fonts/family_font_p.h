#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "gfx/font_definitions.h"

namespace tav {

// Reads a font file whole and gives its bytes when they are an accepted font (`is_accepted_font`);
// null when the file cannot be read, is larger than `gfx::max_font_file_bytes` or is no font.
std::shared_ptr<const gfx::FontData> load_accepted_font(const std::filesystem::path& path);

// Binds the family to its own font followed by every font of the proportional family, so glyphs
// the file lacks still draw. The font entry is named apart from the built-in ones, so a family
// called "Inter" cannot replace the font behind "Clean".
void add_font_family(gfx::FontDefinitions& definitions, const std::string& family,
                     std::shared_ptr<const gfx::FontData> font);

}  // namespace tav
