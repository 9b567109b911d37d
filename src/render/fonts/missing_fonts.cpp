#include "render/fonts/missing_fonts.h"

#include <algorithm>
#include <vector>

#include "render/fonts/font_download_p.h"
#include "render/fonts/missing_fonts_p.h"
#include "render/fonts/system_fonts.h"

namespace tav {

void fetch_missing_fonts(std::span<const std::string> families) {
    auto missing = next_missing_font(families);
    if (missing.begin() == missing.end()) return;
    const std::vector<SystemFont> installed = scan_system_fonts();
    for (const std::string& family : missing) {
        if (std::ranges::any_of(
                installed, [&family](const SystemFont& font) { return font.family == family; })) {
            continue;
        }
        (void)download_font_family(family);
    }
}

}  // namespace tav
