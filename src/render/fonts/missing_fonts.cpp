/*
 * Checks for a downloaded file first, then searches the installed fonts, and downloads only when
 * both find nothing.
 */
#include "render/fonts/missing_fonts.h"

#include "render/fonts/font_download_p.h"
#include "render/fonts/font_lookup_p.h"
#include "render/fonts/missing_fonts_p.h"

namespace tav {

void fetch_missing_fonts(std::span<const std::string> families) {
    for (const std::string& family : next_missing_font(families)) {
        if (font_file_for_family(family)) continue;
        (void)download_font_family(family);
    }
}

}  // namespace tav
