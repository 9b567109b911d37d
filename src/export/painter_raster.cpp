#include "export/painter_raster.h"

#include <utility>
#include <vector>

#include "export/texture_store.h"
#include "gfx/tessellator.h"

namespace tav {

void rasterise_painter(const gfx::Painter& painter, gfx::Fonts& fonts, gfx::Textures& textures,
                       TextureStore& store, std::span<uint8_t> frame, uint32_t width,
                       uint32_t height, const BandSteps& steps) {
    // The font texture takes only the atlas rows with new glyphs: a frame whose text changes size
    // (a zoom, a blur sample) must not pay for copies of the whole atlas.
    const gfx::CoverageImage& atlas = fonts.atlas();
    update_font_texture(atlas, fonts.take_atlas_change(), store);
    const gfx::TexturesDelta delta = textures.take_delta();
    apply_texture_changes(delta, store, [&fonts] { return fonts.atlas(); });

    // Kept from frame to frame on this thread, so the meshes of a frame reuse the last one's
    // memory.
    thread_local std::vector<gfx::ClippedPrimitive> primitives;
    gfx::tessellate_into(primitives, painter.shapes(), painter.pixels_per_point(), atlas.width,
                         atlas.height);
    rasterise_in_bands(primitives, store, frame, width, height, steps);
    remove_freed_textures(delta, store);
}

}  // namespace tav
