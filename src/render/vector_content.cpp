#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "base/saturate.h"
#include "render/board_viewport.h"
#include "render/content_painters_p.h"

namespace tav {
namespace {

// Frames are asked for in steps of this many pixels, from one step to this many.
constexpr float pixel_step = 16.0f;
constexpr uint32_t most_steps = 128;

constexpr std::string_view needs_engine = "Needs the ThorVG engine";
constexpr PlaceholderMessage needs_engine_look{.colour = {80, 80, 80, 255}};

// `pixels` rounded up to a whole step, 16 to 2048.
uint32_t frame_side(float pixels) {
    const auto steps = saturate_cast<uint32_t>(std::ceil(pixels / pixel_step));
    return std::clamp(steps, uint32_t{1}, most_steps) * static_cast<uint32_t>(pixel_step);
}

}  // namespace

PaintedContent paint_vector(gfx::Painter& painter, const ContentRequest& request,
                            const Vector& vector) {
    const float frame =
        vector.frames > 0.0f
            ? std::floor(animation_clock(request, request.element.draw_secs) * vector.fps)
            : 0.0f;
    // Sharper frames as the camera zooms in.
    const float ppp = painter.pixels_per_point();
    const gfx::Rect box = request.box;
    const PaintContext& context = request.context;
    const std::optional<ItemTexture> texture =
        context.textures
            ? context.textures->load_element_picture(
                  vector.path, frame, frame_side(ppp * box.width()), frame_side(ppp * box.height()))
            : std::nullopt;
    if (texture) return paint_picture(painter, request, texture, vector.path);

    paint_picture_placeholder(painter, box);
    if (context.vector_engine_loaded && !context.vector_engine_loaded()) {
        paint_placeholder_message(painter, context.fonts, needs_engine, needs_engine_look,
                                  rect_centre(box));
    }
    return {};
}

}  // namespace tav
