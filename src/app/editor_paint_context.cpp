#include "app/editor_paint_context.h"

#include <optional>

#include "cards/browser_search.h"
#include "library/drawing_art.h"

namespace tav {
namespace {

// Strokes are thinned to what shows at the size they are drawn: a quarter pixel.
constexpr float thin_pixels = 0.25f;

}  // namespace

PaintContext editor_paint_context(FontContext& fonts, TextureSource* textures,
                                  float pixels_per_point, bool left_handed, Motion motion) {
    return {.boil_frame = std::nullopt,
            .fonts = fonts,
            .left_handed = left_handed,
            .motion = motion,
            .find_drawing = library_drawing,
            .textures = textures,
            .browser_found = browser_available,
            .thin_tolerance = thin_pixels / pixels_per_point};
}

}  // namespace tav
