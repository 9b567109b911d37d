#include "render/fonts/font_context.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "render/fonts/builtin_fonts.h"
#include "render/fonts/family_font_p.h"
#include "render/fonts/font_files_p.h"
#include "render/fonts/font_registry.h"
#include "render/fonts/missing_fonts_p.h"
#include "render/fonts/system_fonts.h"

namespace tav {
namespace fs = std::filesystem;

FontContext build_font_context(std::span<const std::string> families) {
    auto definitions = std::make_shared<gfx::FontDefinitions>(builtin_font_definitions());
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
        std::shared_ptr<const gfx::FontData> font = load_accepted_font(*file);
        if (!font) continue;
        add_font_family(*definitions, family, std::move(font));
        registered.push_back(family);
    }
    register_font_families(registered);
    return FontContext(std::move(definitions));
}

}  // namespace tav
