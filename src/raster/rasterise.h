#pragma once

// The processor back end of the graphics layer: it draws what gfx tessellates (meshes of triangles
// in pixels, and the textures a frame's texture changes bring) into a premultiplied RGBA frame.
// painter_raster.h takes a whole painter; texture_store.h keeps the textures; band_workers.h cuts
// frames into bands and runs them on threads.
//
// What it supports:
// - Meshes: triangles of either winding, vertex colours premultiplied, coordinates into one texture
//   per mesh. Callback primitives, meshes whose texture is not in the store and left-over indices
//   draw nothing; an index past a mesh's vertices is a fault. A triangle whose area is below 1e-6
//   square pixels, infinite or not a number draws nothing. Triangles that share an edge (the same
//   two vertex positions) draw each pixel along it once.
// - Clips: a primitive's clip rectangle, widened to whole pixels, limits what it draws. Pixels from
//   column or row 2^24 on are never drawn.
// - Textures: level 0 and, when mipmapped, half-size levels, chosen per triangle from how many
//   texels a pixel covers; bilinear samples weighted in steps of 1/256 (soft_texture.h); clamped,
//   repeated or mirrored.
// - Bands and threads: the frame's rows are cut into bands, drawn at once by threads kept for the
//   calling thread, so that several threads may each draw their own frame at the same time. The
//   bytes do not depend on the cut. The store is only read while a frame is drawn.
//
// The exactness rules (tests/raster/reference_raster.h writes them out one pixel at a time, and the
// drawing here, its SIMD paths included, must give the same bytes):
// - Which pixels a triangle covers is decided exactly, on its vertices snapped to a grid of 2^-24
//   pixel: each coordinate rounded to the nearest step, halves to even (a float of magnitude 0.5
//   or more is on the grid already). An edge with an end beyond +-2^24 pixels is first cut to that
//   box, keeping its line to within 2^-25 pixel (and an end well inside the box exactly), so that
//   far-off corners draw what they cover and meshes stay watertight. A triangle with no area on the
//   grid draws nothing. A pixel is drawn when its centre (Xc, Yc) = (x + 0.5, y + 0.5) is inside
//   the three edges P->Q of the snapped triangle, taken in the order that gives it a positive area
//   on the grid: E = (Qx - Px)(Yc - Py) - (Qy - Py)(Xc - Px) > 0, exact (in integers); a centre
//   exactly on an edge (E = 0) belongs to the triangle whose edge goes down the screen, or left
//   along a row. Two triangles sharing an edge see exactly opposite values of E on it, so each
//   centre near it goes to exactly one of them: a mesh has neither cracks nor overlaps.
// - Colour and texture coordinates are interpolated at the centre by barycentric weights in 32-bit
//   floats from the vertices as given (not snapped); the source is colour x texel / 255, rounded
//   to the nearest and held in 0..255.
// - A source of all zeros leaves the pixel; an opaque one replaces it; any other is blended over,
//   premultiplied: source + (255 - source alpha) x pixel / 255, rounded, at most 255.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "gfx/mesh.h"
#include "raster/band_workers.h"
#include "raster/soft_texture.h"

namespace tav {

// Draws the primitives in order into a premultiplied RGBA frame of width x height pixels, band by
// band at once (run_in_bands). Throws std::invalid_argument when the frame is not width x height
// x 4 bytes; a fault in a band (an index past a mesh's vertices) is rethrown here once every band
// has ended.
void rasterise_in_bands(std::span<const gfx::ClippedPrimitive> primitives,
                        const TextureStore& textures, std::span<uint8_t> frame, uint32_t width,
                        uint32_t height);

// The columns one drawing wrote in one row: first to last, both included; none when last < first.
struct WrittenColumns {
    int32_t first = std::numeric_limits<int32_t>::max();
    int32_t last = -1;
};

// Calls run(offset, bytes) for the written columns of each row, rows `stride` bytes apart at 4
// bytes a pixel: the byte offset of the row's first written pixel and the bytes up to its last.
template <class Run>
void for_each_written_run(std::span<const WrittenColumns> written, std::size_t stride, Run&& run) {
    for (std::size_t r = 0; r < written.size(); ++r) {
        if (written[r].last < written[r].first) continue;
        run(r * stride + std::size_t(written[r].first) * 4,
            std::size_t(written[r].last - written[r].first + 1) * 4);
    }
}

// Work on a band once one of several drawings is in it: as BandTask, with the drawing's number and,
// row by row, the columns it wrote in the band.
using DrawingTask =
    TaskRef<std::span<uint8_t>, uint32_t, uint32_t, std::span<const WrittenColumns>>;

// Draws several lists of primitives into the frame, band by band at once (run_in_bands): each
// band takes `before`, draws the first list and takes `after` with 0, draws the second list over
// what `after` left and takes `after` with 1, and so on, so that its rows stay in the processor's
// cache from one list to the next. Faults as rasterise_in_bands.
void rasterise_lists_in_bands(std::span<const std::span<const gfx::ClippedPrimitive>> lists,
                              const TextureStore& textures, std::span<uint8_t> frame,
                              uint32_t width, uint32_t height, BandTask before, DrawingTask after);

// Draws the primitives into `band`, whole rows of a frame `width` pixels wide whose top row is
// frame row `first_row`. Throws std::out_of_range for an index past a mesh's vertices and
// std::invalid_argument when the band does not hold whole rows.
void rasterise_band(std::span<const gfx::ClippedPrimitive> primitives, const TextureStore& textures,
                    std::span<uint8_t> band, uint32_t first_row, uint32_t width);

}  // namespace tav
