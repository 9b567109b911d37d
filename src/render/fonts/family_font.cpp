/*
 * Loads a font file and binds it to a family in a set of font definitions.
 */
#include "render/fonts/family_font_p.h"

#include <utility>
#include <vector>

#include "render/fonts/builtin_fonts.h"
#include "render/fonts/font_files_p.h"

namespace tav {

std::shared_ptr<const gfx::FontData> load_accepted_font(const std::filesystem::path& path) {
    auto data = gfx::load_font_file(path);
    if (!data || !is_accepted_font((*data)->bytes)) return nullptr;
    return std::move(*data);
}

void add_font_family(gfx::FontDefinitions& definitions, const std::string& family,
                     std::shared_ptr<const gfx::FontData> font) {
    // Copied before the family's list is overwritten; `clean_family` must already be defined. With
    // the built-in definitions, a family "Notes" ends up as "family:Notes", "Inter", "Symbola".
    const std::vector<std::string> fallbacks = definitions.families.at(std::string(clean_family));
    std::string font_name = "family:" + family;
    definitions.fonts[font_name] = std::move(font);
    std::vector<std::string>& list = definitions.families[family];
    list = {std::move(font_name)};
    list.insert(list.end(), fallbacks.begin(), fallbacks.end());
}

}  // namespace tav
