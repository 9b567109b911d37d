#include "render/fonts/font_family_search.h"

#include <algorithm>
#include <vector>

#include "render/fonts/font_download_p.h"
#include "render/fonts/system_fonts.h"

namespace tav {

bool installed_font_family(std::string_view family) {
    const std::vector<SystemFont> fonts = scan_system_fonts();
    return std::ranges::any_of(fonts,
                               [family](const SystemFont& font) { return font.family == family; });
}

std::expected<std::filesystem::path, std::string> fetch_font_family(std::string_view family) {
    return download_font_family(family);
}

}  // namespace tav
