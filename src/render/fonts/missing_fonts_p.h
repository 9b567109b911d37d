#pragma once

#include <ranges>
#include <span>
#include <string>

#include "render/fonts/builtin_fonts.h"
#include "render/fonts/font_files_p.h"
#include "render/fonts/missing_fonts.h"

namespace tav {

// The families of the list, in its order, that are not built in and have no downloaded file.
// Lazy: each family's file is looked for only when the sequence reaches it, so a family fetched
// meanwhile is passed over.
inline auto next_missing_font(std::span<const std::string> families) {
    return families | std::views::filter([](const std::string& family) {
               return !is_builtin_family(family) &&
                      !font_file_present(downloaded_font_path(family));
           });
}

}  // namespace tav
