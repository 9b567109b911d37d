#include "raster/painter_raster.h"

#include <utility>
#include <variant>
#include <vector>

#include "gfx/tessellator.h"
#include "raster/texture_store.h"

namespace tav {
namespace {

// How many times what a mesh held in its latest frame it may keep for the next.
constexpr std::size_t kept_growth = 4;

}  // namespace

void rasterise_painter(const gfx::Painter& painter, gfx::Fonts& fonts, gfx::Textures& textures,
                       TextureStore& store, std::span<uint8_t> frame, uint32_t width,
                       uint32_t height) {
    rasterise_painters(std::span(&painter, 1), fonts, textures, store, frame, width, height, {},
                       {});
}

void rasterise_painters(std::span<const gfx::Painter> painters, gfx::Fonts& fonts,
                        gfx::Textures& textures, TextureStore& store, std::span<uint8_t> frame,
                        uint32_t width, uint32_t height, BandTask before, DrawingTask after) {
    // The font texture takes only the atlas rows with new glyphs: a frame whose text changes size
    // (a zoom, a blur sample) must not pay for copies of the whole atlas.
    const gfx::CoverageImage& atlas = fonts.atlas();
    update_font_texture(atlas, fonts.take_atlas_change(), store);
    const gfx::TexturesDelta delta = textures.take_delta();
    apply_texture_changes(delta, store, [&fonts] { return fonts.atlas(); });

    // Kept from frame to frame on this thread, so the meshes of a frame reuse the last one's
    // memory; lists past this call's are let go, or a thread that draws groups of passes would
    // keep every list it ever held at its largest. Tessellated once every painter has painted,
    // against the atlas as it ends.
    // Per thread: fresh lists double a full frame of text (bench/text_measure).
    thread_local std::vector<std::vector<gfx::ClippedPrimitive>> primitives;
    thread_local std::vector<std::span<const gfx::ClippedPrimitive>> lists;
    primitives.resize(painters.size());
    lists.clear();
    for (std::size_t k = 0; k < painters.size(); ++k) {
        gfx::tessellate_into(primitives[k], painters[k].shapes(), painters[k].pixels_per_point(),
                             atlas.width, atlas.height);
        lists.emplace_back(primitives[k]);
    }
    rasterise_lists_in_bands(lists, store, frame, width, height, before, after);
    // A mesh kept for the next frame keeps no more than a few times what it held in this one:
    // otherwise each of a list's meshes keeps the most it ever held, and over a long video the
    // lists come to hold far more than any frame needs.
    for (std::vector<gfx::ClippedPrimitive>& list : primitives) {
        for (gfx::ClippedPrimitive& primitive : list) {
            if (auto* mesh = std::get_if<gfx::Mesh>(&primitive.primitive)) {
                if (mesh->vertices.capacity() > kept_growth * mesh->vertices.size()) {
                    mesh->vertices.shrink_to_fit();
                }
                if (mesh->indices.capacity() > kept_growth * mesh->indices.size()) {
                    mesh->indices.shrink_to_fit();
                }
            }
        }
    }
    remove_freed_textures(delta, store);
}

}  // namespace tav
