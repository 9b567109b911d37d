/*
 * Routes an item's content to the painter for its kind and answers two questions about that
 * content: when it stops changing and how far it strays from its box. Painting goes through a
 * variant visit that picks one of the paint_content overloads, while the two queries test for the
 * few kinds that differ and give 0 for the rest.
 */
#include "render/item_content.h"

#include <variant>

#include "render/content_painters_p.h"
#include "render/fonts/builtin_fonts.h"

namespace tav {
namespace {

PaintedContent paint_content(gfx::Painter& painter, const ContentRequest& request,
                             const Drawing& drawing) {
    return paint_drawing(painter, request, drawing);
}

PaintedContent paint_content(gfx::Painter& painter, const ContentRequest& request,
                             const Text& text) {
    if (text.font == pen_family) return paint_pen_text(painter, request, text);
    return paint_typeset_text(painter, request, text);
}

PaintedContent paint_content(gfx::Painter& painter, const ContentRequest& request,
                             const Image& image) {
    // Without a texture source the picture painter receives no texture, just as when the path is
    // not cached.
    TextureSource* textures = request.context.textures;
    return paint_picture(painter, request,
                         textures ? textures->cached_texture(image.path) : std::nullopt,
                         image.path);
}

PaintedContent paint_content(gfx::Painter& painter, const ContentRequest& request,
                             const Vector& vector) {
    return paint_vector(painter, request, vector);
}

PaintedContent paint_content(gfx::Painter& painter, const ContentRequest& request, const Web& web) {
    return paint_card(painter, request, web);
}

}  // namespace

PaintedContent paint_item_content(gfx::Painter& painter, const ContentRequest& request) {
    // Overload resolution picks the painter, so a kind added to the variant needs a paint_content
    // that accepts it or this does not compile.
    return std::visit([&](const auto& kind) { return paint_content(painter, request, kind); },
                      request.element.kind);
}

std::optional<float> content_still_after(const Element& element) {
    if (const auto* vector = std::get_if<Vector>(&element.kind)) {
        // Its frames wrap round: it never holds.
        if (vector->frames > 0.0f) return std::nullopt;
    }
    // A vector picture without frames falls through to 0, as still content does.
    if (const auto* web = std::get_if<Web>(&element.kind)) return card_still_after(element, *web);
    return 0.0f;
}

float content_overhang(const Element& element, float pixels_per_unit) {
    const Text* text = std::get_if<Text>(&element.kind);
    if (text == nullptr || text->font == pen_family) return 0.0f;
    // The element's own scale is included here; the effect scale is left to the caller.
    return text_rise_depth * element.scale * text->size * pixels_per_unit;
}

}  // namespace tav
