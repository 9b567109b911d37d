/*
 * Decides whether a font family needs a note by trying local answers first, so a download is
 * attempted only when the family is neither built in nor installed.
 */
#include "mcp/tools/font_choice.h"

#include <fmt/core.h>

#include "render/fonts/builtin_fonts.h"
#include "render/fonts/font_family_search.h"

namespace tav {

std::optional<std::string> choose_font(std::string_view family) {
    if (is_builtin_family(family)) return std::nullopt;
    if (installed_font_family(family)) return std::nullopt;
    const auto fetched = fetch_font_family(family);
    if (fetched) return std::nullopt;
    return fmt::format("Font '{}': {} The default font will be used.", family, fetched.error());
}

}  // namespace tav
