/*
 * Makes a font context from the built-in definitions plus the requested families whose files are
 * found and accepted; a family that fails either step is skipped without an error.
 */
#include "render/fonts/font_context.h"

#include <optional>
#include <vector>

#include "render/fonts/builtin_fonts.h"
#include "render/fonts/family_font_p.h"
#include "render/fonts/font_lookup_p.h"
#include "render/fonts/font_registry.h"

namespace tav {
namespace fs = std::filesystem;

FontContext build_font_context(std::span<const std::string> families) {
    // A copy, so the shared built-in definitions stay unchanged while families are added.
    auto definitions = std::make_shared<gfx::FontDefinitions>(builtin_font_definitions());
    std::vector<std::string> registered;
    for (const std::string& family : families) {
        if (is_builtin_family(family)) continue;
        const std::optional<fs::path> file = font_file_for_family(family);
        if (!file) continue;
        std::shared_ptr<const gfx::FontData> font = load_accepted_font(*file);
        if (!font) continue;
        add_font_family(*definitions, family, std::move(font));
        // Reached only after the font was added, so skipped families are left out of the
        // registration below.
        registered.push_back(family);
    }
    register_font_families(registered);
    return FontContext(std::move(definitions));
}

}  // namespace tav
