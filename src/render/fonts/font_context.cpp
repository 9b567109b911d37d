#include "render/fonts/font_context.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "render/fonts/builtin_fonts.h"
#include "render/fonts/font_files_p.h"
#include "render/fonts/font_registry.h"
#include "render/fonts/missing_fonts_p.h"
#include "render/fonts/system_fonts.h"

namespace tav {
namespace fs = std::filesystem;

namespace {

// Font entries of families are named apart from the built-in fonts' entries, so a family called
// "Inter" cannot replace the font behind "Clean".
std::string family_font_name(const std::string& family) {
    return "family:" + family;
}

}  // namespace

FontContext build_font_context(std::span<const std::string> families) {
    auto definitions = std::make_shared<gfx::FontDefinitions>(builtin_font_definitions());
    const std::vector<std::string> fallbacks = definitions->families.at(std::string(clean_family));

    std::optional<std::vector<SystemFont>> installed;
    {
        auto missing = next_missing_font(families);
        if (missing.begin() != missing.end()) installed = scan_system_fonts();
    }
    std::vector<std::string> registered;
    for (const std::string& family : families) {
        if (is_builtin_family(family)) continue;
        std::optional<fs::path> file;
        if (fs::path downloaded = downloaded_font_path(family); font_file_present(downloaded)) {
            file = std::move(downloaded);
        } else if (installed) {
            const auto found = std::ranges::find(*installed, family, &SystemFont::family);
            if (found != installed->end()) file = found->path;
        }
        if (!file) continue;
        const auto data = gfx::load_font_file(*file);
        if (!data || !is_accepted_font((*data)->bytes)) continue;

        const std::string font_name = family_font_name(family);
        definitions->fonts[font_name] = *data;
        std::vector<std::string>& list = definitions->families[family];
        list = {font_name};
        list.insert(list.end(), fallbacks.begin(), fallbacks.end());
        registered.push_back(family);
    }
    register_font_families(registered);
    return FontContext(std::move(definitions));
}

}  // namespace tav
