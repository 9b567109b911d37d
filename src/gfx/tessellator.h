#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/mesh.h"
#include "gfx/shapes.h"

namespace tav::gfx {

// Turns shapes in points into triangle meshes in pixels, in order: clip rectangles and positions
// are scaled by `pixels_per_point`, and consecutive shapes with the same clip and texture share a
// mesh. A shape with an empty clip, or one that covers nothing, gives no triangles.
//
// Edges are anti-aliased by a feather one pixel wide, centred on the true edge: half a pixel in
// the colour fades to transparent half a pixel outside. A stroke thinner than a pixel is drawn a
// pixel wide with its colour scaled by its width. Textured rectangles and raw meshes are taken as
// they are. Text is laid on the font atlas, `atlas_width` × `atlas_height` texels. Kept shapes
// pass on their list's triangles as shared meshes, tessellating the list again only when it was
// last tessellated at another scale or atlas size.
std::vector<ClippedPrimitive> tessellate(std::span<const ClippedShape> shapes,
                                         float pixels_per_point, uint32_t atlas_width,
                                         uint32_t atlas_height);

// The same into `out`, which a caller keeps from frame to frame: its meshes are emptied and
// refilled in place, so a frame like the last one allocates nothing.
void tessellate_into(std::vector<ClippedPrimitive>& out, std::span<const ClippedShape> shapes,
                     float pixels_per_point, uint32_t atlas_width, uint32_t atlas_height);

}  // namespace tav::gfx
