/*
 * Passes both calls straight on to the font layer's own lookup and download, so outside callers
 * get the same answers it does.
 */
#include "render/fonts/font_family_search.h"

#include "render/fonts/font_download_p.h"
#include "render/fonts/font_lookup_p.h"

namespace tav {

bool installed_font_family(std::string_view family) {
    return font_file_for_family(family).has_value();
}

std::expected<std::filesystem::path, std::string> fetch_font_family(std::string_view family) {
    return download_font_family(family);
}

}  // namespace tav
