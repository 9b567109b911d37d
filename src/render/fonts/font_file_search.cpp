/*
 * Tries this computer before the network, so a family with a file here costs no request; a failed
 * download becomes an empty optional.
 */
#include "render/fonts/font_file_search.h"

#include "render/fonts/font_download_p.h"
#include "render/fonts/font_lookup_p.h"

namespace tav {

std::optional<std::filesystem::path> find_or_fetch_font_file(std::string_view family) {
    if (auto file = font_file_for_family(family)) return file;
    auto downloaded = download_font_family(family);
    if (!downloaded) return std::nullopt;
    return std::move(*downloaded);
}

}  // namespace tav
