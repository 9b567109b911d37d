#pragma once

#include <optional>
#include <span>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "render/drawn_hand.h"
#include "render/hand_outline.h"

namespace tav {

// The shaded hand of the look Realistic: a rounder figure than the drawn hand, holding the same
// pens, built as one untextured triangle mesh per pass whose vertex colours give every finger,
// the palm, the sleeve and the pen light and dark bands and a highlight. With the style's look
// Cartoon it comes out flat, without highlights, and with a thin outline around the palm. Hand
// units and the frame are the drawn hand's; a left hand is the mirror image. Runs on the painting
// thread; nothing is cached.

// One pass while it is built. Every position given to the builders is in hand units and goes
// through `frame`; with `override` every vertex takes that colour as it is; when `shaded` is clear
// every vertex of a shape takes the shape's own colour. The colours given to the builders are
// unmultiplied, as mix_colour takes them (the chalk's translucent dust mixes toward white and
// black like any opaque colour); the vertices get them premultiplied.
struct HandMesh {
    gfx::Mesh mesh;
    HandFrame frame;
    std::optional<gfx::Color32> override;
    bool shaded = true;
};

// The shaded hand's sway at `t` seconds, in radians: 0.015·sin(4.3·t) + 0.035·sin(1.7·t).
float shaded_hand_sway(float t);

// The whole shaded hand with its pen tip at `tip` and `size` painter units per hand unit: three
// translucent shadow passes at 1.01 times the size when the style has a shadow, the figure, and
// for the look Cartoon the palm's outline. Nothing for pen None.
void paint_shaded_hand(gfx::Painter& painter, Vec2 tip, float size, const HandStyle& style);

// One pass of the figure as one mesh shape; a shadow pass (`override` given) leaves out the
// sleeve's details, the nails and the creases.
void paint_shaded_figure(gfx::Painter& painter, const HandStyle& style, bool shaded,
                         const HandFrame& frame, std::optional<gfx::Color32> override);

// An ellipse of 28 rim vertices, darker at the rim, around a lighter centre moved toward the pen
// tip and the −y side: 29 vertices, 28 triangles.
void mesh_blob(HandMesh& mesh, Vec2 centre, Vec2 radii, gfx::Color32 colour);

// A band from `from` (radius `from_radius`) to `to` (radius `to_radius`) with five stripes across
// it, dark at both edges and light just off the middle; no end caps. Ends closer than 0.001 hand
// units count as 0.001 apart, so the band keeps a direction: 10 vertices, 8 triangles.
void mesh_limb(HandMesh& mesh, Vec2 from, Vec2 to, float from_radius, float to_radius,
               gfx::Color32 colour);

// A flat convex polygon in one colour, shaded or not: a fan from its first point.
void mesh_polygon(HandMesh& mesh, std::span<const Vec2> points, gfx::Color32 colour);

}  // namespace tav
