#include "export/painter_raster.h"

#include <utility>
#include <vector>

#include "export/rasterise.h"
#include "export/texture_store.h"
#include "gfx/tessellator.h"

namespace tav {

void rasterise_painter(const gfx::Painter& painter, gfx::Fonts& fonts, gfx::Textures& textures,
                       TextureStore& store, std::span<uint8_t> frame, uint32_t width,
                       uint32_t height) {
    gfx::TexturesDelta delta = fonts.take_atlas_delta();
    gfx::TexturesDelta painted = textures.take_delta();
    for (auto& entry : painted.set)
        delta.set.push_back(std::move(entry));
    delta.free = std::move(painted.free);
    apply_texture_changes(delta, store, [&fonts] { return fonts.atlas(); });

    const gfx::CoverageImage& atlas = fonts.atlas();
    // Kept from frame to frame on this thread, so the meshes of a frame reuse the last one's
    // memory.
    thread_local std::vector<gfx::ClippedPrimitive> primitives;
    gfx::tessellate_into(primitives, painter.shapes(), painter.pixels_per_point(), atlas.width,
                         atlas.height);
    rasterise_in_bands(primitives, store, frame, width, height);
    remove_freed_textures(delta, store);
}

}  // namespace tav
