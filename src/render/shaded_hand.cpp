/*
 * Builds a hand with a pen out of coloured triangles and gives it to the painter, first as shadows
 * where the style asks for them, then as the figure itself. paint_shaded_hand sets up a frame for
 * each pass, and paint_shaded_figure fills one HandMesh per call through the blob, limb and
 * polygon builders. These work in hand units, with the pen tip at the origin and the arm running
 * toward +x; add_vertex alone turns them into board positions. Vertices carry no depth, so the
 * order of the calls decides what covers what.
 */
#include "render/shaded_hand.h"

#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "base/vec2_ops.h"
#include "render/arm_reach.h"

namespace tav {
namespace {

constexpr gfx::Color32 opaque(uint8_t r, uint8_t g, uint8_t b) {
    return {r, g, b, 255};
}

// One shape of a pen: a flat polygon through `points`, a limb from points[0] to points[1], or a
// blob of radius `radii[0]` at each point. The colour is unmultiplied.
struct PenShape {
    enum class Kind : uint8_t { polygon, limb, blobs };
    Kind kind;
    std::array<Vec2, 5> points;
    std::size_t count = 0;
    std::array<float, 2> radii{};
    gfx::Color32 colour;
};

using Kind = PenShape::Kind;

// Fills two of the five point slots and sets the count to 2, so the zero points left over are not
// read.
constexpr PenShape limb(Vec2 from, Vec2 to, float r1, float r2, gfx::Color32 colour) {
    return {Kind::limb, {{from, to}}, 2, {r1, r2}, colour};
}

// Each pen table runs from the tip at the origin outward along +x, and a later shape covers an
// earlier one. The label band has radius 10.2 over a barrel of 10, so it stands out by 0.2 on both
// sides; the cap starts at 150 and hides the barrel's end at 176.
constexpr PenShape marker_shapes[] = {
    {Kind::polygon, {{{0, 0}, {16, -6}, {16, 6}}}, 3, {}, opaque(28, 28, 34)},  // tip
    limb({16, 0}, {34, 0}, 9, 10, opaque(48, 48, 56)),                          // collar
    limb({34, 0}, {176, 0}, 10, 10, opaque(236, 237, 242)),                     // barrel
    limb({62, 0}, {104, 0}, 10.2f, 10.2f, opaque(222, 70, 56)),                 // label band
    limb({150, 0}, {182, 0}, 11, 11, opaque(40, 40, 48)),                       // cap
};
constexpr PenShape pencil_shapes[] = {
    {Kind::polygon, {{{0, 0}, {9, -3}, {9, 3}}}, 3, {}, opaque(50, 50, 56)},                // lead
    {Kind::polygon, {{{9, -3}, {30, -9}, {30, 9}, {9, 3}}}, 4, {}, opaque(232, 196, 150)},  // wood
    limb({30, 0}, {165, 0}, 9, 9, opaque(250, 198, 40)),                                    // body
    limb({165, 0}, {178, 0}, 9.2f, 9.2f, opaque(180, 180, 188)),  // ferrule
    limb({178, 0}, {192, 0}, 9, 9, opaque(240, 140, 150)),        // eraser
};
// The dust is the one translucent shape among the pens (alpha 200), which is why shape colours are
// kept unmultiplied until a vertex takes them.
constexpr PenShape chalk_shapes[] = {
    {Kind::polygon, {{{0, -2}, {10, -8}, {10, 8}, {2, 4}}}, 4, {}, opaque(236, 234, 226)},  // end
    limb({10, 0}, {82, 0}, 8, 8.5f, opaque(246, 244, 236)),                                 // stick
    {Kind::blobs, {{{4, 11}, {8, -12}, {14, 14}}}, 3, {1.6f, 1.6f}, {250, 250, 245, 200}},  // dust
};
constexpr PenShape brush_pen_shapes[] = {
    {Kind::polygon,
     {{{0, 0}, {8, -2.5f}, {24, -6}, {24, 6}, {8, 2.5f}}},
     5,
     {},
     opaque(28, 28, 34)},                                      // brush
    limb({24, 0}, {36, 0}, 6, 8, opaque(60, 60, 66)),          // ferrule
    limb({36, 0}, {176, 0}, 8, 8, opaque(26, 26, 30)),         // body
    limb({70, 0}, {76, 0}, 8.3f, 8.3f, opaque(210, 170, 70)),  // band
};

// The span points into the constant tables above, so it stays valid after the call.
std::span<const PenShape> pen_shapes(Pen pen) {
    switch (pen) {
        case Pen::Marker:
            return marker_shapes;
        case Pen::Pencil:
            return pencil_shapes;
        case Pen::Chalk:
            return chalk_shapes;
        case Pen::BrushPen:
            return brush_pen_shapes;
        case Pen::None:
            break;
    }
    // An empty span makes mesh_pen's loop add nothing.
    return {};
}

struct Shirt {
    gfx::Color32 sleeve;
    gfx::Color32 cuff;
};

// A bare arm gives no value, and paint_shaded_figure then leaves out sleeve, cuff and details
// together, so the forearm shows up to the palm.
std::optional<Shirt> shirt(Sleeve sleeve) {
    switch (sleeve) {
        case Sleeve::BlueShirt:
            return Shirt{opaque(74, 116, 178), opaque(56, 92, 148)};
        case Sleeve::WhiteShirt:
            return Shirt{opaque(240, 242, 246), opaque(214, 218, 226)};
        case Sleeve::Suit:
            return Shirt{opaque(44, 50, 66), opaque(240, 242, 246)};
        case Sleeve::Hoodie:
            return Shirt{opaque(124, 128, 136), opaque(102, 106, 114)};
        case Sleeve::BareArm:
            break;
    }
    return std::nullopt;
}

// A finger runs from its palm end to its tip beside the pen. The tip is 5% thicker than the palm
// end in each finger below, as in 9.5 and 9.975. The skin factor goes to skin_tone and sets the
// fingers apart from the palm, which uses 1.
struct Finger {
    Vec2 from;
    Vec2 to;
    float from_radius;
    float to_radius;
    float skin_factor;
};
constexpr Finger little_finger{{152, 52}, {124, 60}, 9.5f, 9.975f, 0.92f};
constexpr Finger ring_finger{{140, 40}, {98, 44}, 11.0f, 11.55f, 0.95f};
constexpr Finger middle_finger{{130, 24}, {72, 22}, 12.0f, 12.6f, 0.97f};
constexpr Finger index_finger{{124, -30}, {44, -12}, 11.5f, 12.075f, 1.0f};
constexpr Finger thumb{{104, 34}, {58, 14}, 13.0f, 13.65f, 0.99f};

constexpr float arm_end = 1200.0f;  // where the forearm and the sleeve end
// Centre and radii serve both the palm's blob and the Cartoon outline, so the line follows the
// blob's rim when they change.
constexpr Vec2 palm_centre{126, -4};
constexpr Vec2 palm_radii{64, 52};

// Shadow passes: offset in hand units at the figure's size, and colour.
struct ShadowPass {
    Vec2 offset;
    gfx::Color32 colour;
};
// These colours go to the vertices as they are and so must be premultiplied already; black is the
// same in both forms whatever its alpha. One layer of each pass on the same spot lets through
// 230/255 · 238/255 · 245/255 of the light, so it darkens by about 19%.
constexpr ShadowPass shadow_passes[] = {
    {{10, 16}, {0, 0, 0, 25}},
    {{16, 26}, {0, 0, 0, 17}},
    {{24, 36}, {0, 0, 0, 10}},
};
constexpr float shadow_growth = 1.01f;
constexpr float cartoon_outline_width = 1.5f;  // painter units, whatever the size

// Room for the figure's vertices and indices: one allocation per pass.
constexpr std::size_t figure_vertices = 768;
constexpr std::size_t figure_indices = 2048;

// A shape's unmultiplied colour as a vertex takes it.
gfx::Color32 premultiplied(gfx::Color32 colour) {
    return gfx::premultiplied(colour.r, colour.g, colour.b, colour.a);
}

// A vertex colour: the override, else the shading's colour or, unshaded, the shape's own.
template <class Shading>
gfx::Color32 vertex_colour(const HandMesh& mesh, gfx::Color32 own, Shading&& shading) {
    // The override comes first, so a shadow pass keeps one colour even when the mesh is shaded,
    // and the shading callable is not run at all.
    if (mesh.override) return *mesh.override;
    return mesh.shaded ? shading() : premultiplied(own);
}

// The index is the vertex count before the push. The builders rely on vertices added one after
// another having consecutive indices.
uint32_t add_vertex(HandMesh& mesh, Vec2 point, gfx::Color32 colour) {
    const auto index = static_cast<uint32_t>(mesh.mesh.vertices.size());
    mesh.mesh.vertices.push_back({hand_point_to_board(mesh.frame, point), gfx::white_uv, colour});
    return index;
}

void add_triangle(HandMesh& mesh, uint32_t a, uint32_t b, uint32_t c) {
    mesh.mesh.indices.insert(mesh.mesh.indices.end(), {a, b, c});
}

// A limb has no end caps, so a blob of the same radius rounds off each end. The tip's blob comes
// last and covers the limb's edge there.
void mesh_finger(HandMesh& mesh, const Finger& finger, gfx::Color32 colour) {
    mesh_blob(mesh, finger.from, {finger.from_radius, finger.from_radius}, colour);
    mesh_limb(mesh, finger.from, finger.to, finger.from_radius, finger.to_radius, colour);
    mesh_blob(mesh, finger.to, {finger.to_radius, finger.to_radius}, colour);
}

void mesh_pen(HandMesh& mesh, Pen pen) {
    for (const PenShape& shape : pen_shapes(pen)) {
        // Cuts the five slots down to the ones in use; an unused slot is {0, 0} and would pull a
        // polygon's corner to the pen tip.
        const std::span<const Vec2> points(shape.points.data(), shape.count);
        const gfx::Color32 colour = shape.colour;  // unmultiplied, as the builders take it
        switch (shape.kind) {
            case Kind::polygon:
                mesh_polygon(mesh, points, colour);
                break;
            case Kind::limb:
                mesh_limb(mesh, points[0], points[1], shape.radii[0], shape.radii[1], colour);
                break;
            case Kind::blobs:
                // Only the first radius counts here, for both axes, so each blob is a circle.
                for (Vec2 centre : points)
                    mesh_blob(mesh, centre, {shape.radii[0], shape.radii[0]}, colour);
                break;
        }
    }
}

// A limb that ends at x = 1200, carried on in its own direction at its far radius out to
// `length` when that is further.
void mesh_arm_limb(HandMesh& mesh, Vec2 from, Vec2 to, float from_radius, float to_radius,
                   float length, gfx::Color32 colour) {
    mesh_limb(mesh, from, to, from_radius, to_radius, colour);
    // The sum below divides by to.x - from.x, so a limb must run toward +x, as the forearm and the
    // sleeve do.
    if (length <= to.x) return;
    // Scales the whole limb until its x reaches the length. From {150, -2} to {1200, 4} with
    // length 2250 the factor is 2100 / 1050 = 2, which gives {2250, 10}. Direction and radius
    // match at the joint, so the two bands meet without a step.
    const Vec2 end = from + (to - from) * ((length - from.x) / (to.x - from.x));
    mesh_limb(mesh, to, end, to_radius, to_radius, colour);
}

// Has to run after sleeve and cuff are in the mesh, since the details lie on top of them. The
// positions are fixed in hand units and must move along with the sleeve's and cuff's own numbers.
void mesh_sleeve_details(HandMesh& mesh, Sleeve sleeve, const Shirt& colours) {
    switch (sleeve) {
        case Sleeve::BlueShirt:
        case Sleeve::WhiteShirt:
            mesh_blob(mesh, {276, 40}, {4, 4}, opaque(232, 232, 236));  // button
            mesh_blob(mesh, {360, -38}, {46, 6}, mix_colour(colours.sleeve, gfx::black, 0.12f));
            break;
        case Sleeve::Suit:
            // A seam 4 units inside the suit's sleeve, which starts at x = 300.
            mesh_limb(mesh, {304, -64}, {304, 66}, 1.5f, 1.5f,
                      mix_colour(colours.sleeve, gfx::black, 0.3f));
            break;
        case Sleeve::Hoodie:
            // Three ribs within the cuff, which spans 262 to 290 for this sleeve.
            for (const float x : {270.0f, 278.0f, 286.0f}) {
                mesh_limb(mesh, {x, -58}, {x, 58}, 0.8f, 0.8f,
                          mix_colour(colours.cuff, gfx::black, 0.2f));
            }
            break;
        case Sleeve::BareArm:
            break;
    }
}

}  // namespace

// The two waves together stay within 0.05 radians, just under 3 degrees. Their periods are about
// 1.5 and 3.7 seconds, so the motion does not look like a plain swing; at t = 0 the hand is not
// turned.
float shaded_hand_sway(float t) {
    return 0.015f * std::sin(4.3f * t) + 0.035f * std::sin(1.7f * t);
}

void mesh_blob(HandMesh& mesh, Vec2 centre, Vec2 radii, gfx::Color32 colour) {
    constexpr int rim = 28;
    const gfx::Color32 light =
        vertex_colour(mesh, colour, [&] { return mix_colour(colour, gfx::white, 0.14f); });
    const gfx::Color32 dark =
        vertex_colour(mesh, colour, [&] { return mix_colour(colour, gfx::black, 0.22f); });
    // For the palm, centre {126, -4} and radii {64, 52}, this vertex lands on {116.4, -14.4}. The
    // colour runs from here to the rim, so the shift is what places the highlight.
    const uint32_t middle =
        add_vertex(mesh, {centre.x - 0.15f * radii.x, centre.y - 0.2f * radii.y}, light);
    for (int k = 0; k < rim; ++k) {
        // Stops one step short of the full turn, so the first rim point is not doubled. Step 7 of
        // 28 is a quarter turn and gives the point at centre.y + radii.y.
        const float angle = static_cast<float>(k) / static_cast<float>(rim) * 6.2831855f;
        add_vertex(mesh,
                   {centre.x + radii.x * std::cos(angle), centre.y + radii.y * std::sin(angle)},
                   dark);
    }
    // The remainder closes the ring: for k = 27 the third corner is middle + 1, the first rim
    // vertex.
    for (uint32_t k = 0; k < rim; ++k)
        add_triangle(mesh, middle, middle + 1 + k, middle + 1 + (k + 1) % rim);
}

void mesh_limb(HandMesh& mesh, Vec2 from, Vec2 to, float from_radius, float to_radius,
               gfx::Color32 colour) {
    // Across the band, from the −p edge to the +p edge: offset as a share of the radius.
    constexpr float across[5] = {-1.0f, -0.55f, -0.15f, 0.45f, 1.0f};
    // One colour per entry of `across`, in the same order. The lightest sits at -0.15, so it is
    // off the middle toward the −p edge.
    const gfx::Color32 colours[5] = {
        vertex_colour(mesh, colour, [&] { return mix_colour(colour, gfx::black, 0.28f); }),
        vertex_colour(mesh, colour, [&] { return premultiplied(colour); }),
        vertex_colour(mesh, colour, [&] { return mix_colour(colour, gfx::white, 0.22f); }),
        vertex_colour(mesh, colour, [&] { return premultiplied(colour); }),
        vertex_colour(mesh, colour, [&] { return mix_colour(colour, gfx::black, 0.18f); }),
    };
    const Vec2 d = to - from;
    // The lower bound keeps the division finite: with both ends on one point p becomes zero and
    // both rows fall on that point.
    const float span = std::fmax(length(d), 0.001f);
    // The direction turned by a quarter: a limb along +x gets p = {0, 1}, so its light stripe lies
    // toward −y. The fingers run toward −x and have it on the +y side; swapping a limb's ends
    // moves its highlight across.
    const Vec2 p = Vec2{-d.y, d.x} / span;
    const auto row = [&](Vec2 at, float radius) {
        const auto first = static_cast<uint32_t>(mesh.mesh.vertices.size());
        for (int k = 0; k < 5; ++k)
            add_vertex(mesh, at + p * (across[k] * radius), colours[k]);
        return first;
    };
    const uint32_t a = row(from, from_radius);
    const uint32_t b = row(to, to_radius);
    // Joins the two rows of five by four quads, each split along the diagonal from a + k to b + k
    // + 1.
    for (uint32_t k = 0; k < 4; ++k) {
        add_triangle(mesh, a + k, a + k + 1, b + k + 1);
        add_triangle(mesh, a + k, b + k + 1, b + k);
    }
}

void mesh_polygon(HandMesh& mesh, std::span<const Vec2> points, gfx::Color32 colour) {
    // Leaves before adding vertices that no triangle would use.
    if (points.size() < 3) return;
    const gfx::Color32 flat = mesh.override.value_or(premultiplied(colour));
    const auto first = static_cast<uint32_t>(mesh.mesh.vertices.size());
    for (Vec2 point : points)
        add_vertex(mesh, point, flat);
    // Five points give the triangles 0-1-2, 0-2-3 and 0-3-4, which fill the shape properly only
    // when it is convex.
    for (uint32_t k = 1; k + 1 < points.size(); ++k)
        add_triangle(mesh, first, first + k, first + k + 1);
}

// Adds the parts from back to front: forearm, sleeve, cuff, palm, three fingers, pen, index finger
// and thumb, then nails and creases. Moving a block changes what hides what.
void paint_shaded_figure(gfx::Painter& painter, const HandStyle& style, bool shaded,
                         const HandFrame& frame, std::optional<gfx::Color32> override) {
    HandMesh mesh{.mesh = {}, .frame = frame, .override = override, .shaded = shaded};
    // The largest figure, chalk in a shirt sleeve with the arm carried on, needs 694 vertices and
    // 1950 indices, so neither buffer grows. New shapes should be counted against these two
    // numbers.
    mesh.mesh.vertices.reserve(figure_vertices);
    mesh.mesh.indices.reserve(figure_indices);
    const Rgb skin = style.skin;
    const bool details = shaded && !override;
    const bool suit = style.sleeve == Sleeve::Suit;

    // Depends on the painter's clip and this pass's frame, so it is worked out for each pass. A
    // result above arm_end makes mesh_arm_limb lengthen forearm and sleeve alike.
    const float length = arm_length(painter.clip(), frame, arm_end);
    mesh_arm_limb(mesh, {150, -2}, {arm_end, 4}, 44, 64, length, skin_tone(skin, 0.97f));
    if (const auto colours = shirt(style.sleeve)) {
        mesh_arm_limb(mesh, {suit ? 300.0f : 276.0f, 0}, {arm_end, 6}, 66, 96, length,
                      colours->sleeve);
        // Drawn over the sleeve, and reaching into it by 2 units for a suit (300 to 302) and by 14
        // otherwise (276 to 290), so no skin shows between them.
        mesh_limb(mesh, {262, 0}, {suit ? 302.0f : 290.0f, 0}, 62, 64, colours->cuff);
        if (details) mesh_sleeve_details(mesh, style.sleeve, *colours);
    }
    mesh_blob(mesh, palm_centre, palm_radii, skin_tone(skin, 1.0f));
    // These three are added before the pen, which therefore passes in front of them; index finger
    // and thumb follow it and close over it.
    for (const Finger* finger : {&little_finger, &ring_finger, &middle_finger})
        mesh_finger(mesh, *finger, skin_tone(skin, finger->skin_factor));
    mesh_pen(mesh, style.pen);
    for (const Finger* finger : {&index_finger, &thumb})
        mesh_finger(mesh, *finger, skin_tone(skin, finger->skin_factor));
    // Tests the override alone, so the Cartoon look has nails too, in one flat colour. Their
    // centres lie near the tips of index finger and thumb and must move with them.
    if (!override) {
        const gfx::Color32 nail = mix_colour(skin_tone(skin, 1.0f), opaque(255, 226, 222), 0.65f);
        mesh_blob(mesh, {50, -13}, {7, 5}, nail);
        mesh_blob(mesh, {63, 15}, {8, 6}, nail);
    }
    if (details) {
        const gfx::Color32 crease = mix_colour(skin_tone(skin, 1.0f), gfx::black, 0.1f);
        mesh_blob(mesh, {86, -21}, {5, 9}, crease);
        mesh_blob(mesh, {82, 24}, {5, 10}, crease);
    }
    painter.add_mesh(std::move(mesh.mesh));
}

void paint_shaded_hand(gfx::Painter& painter, Vec2 tip, float size, const HandStyle& style) {
    // Leaves before the shadows as well, so nothing at all is painted.
    if (style.pen == Pen::None) return;
    const float sway = shaded_hand_sway(style.t);
    const bool shaded = style.look != HandLook::Cartoon;
    if (style.hand_shadow) {
        // Mirrors the shadow's sideways shift along with the hand; the shift in y stays. At size
        // 0.5 the first pass moves by {5, 8} for a right hand and {-5, 8} for a left one.
        const float side = style.left_handed ? -1.0f : 1.0f;
        for (const ShadowPass& pass : shadow_passes) {
            const Vec2 origin{tip.x + side * pass.offset.x * size, tip.y + pass.offset.y * size};
            // Uses the figure's own sway, so shadow and hand turn together. The shadows go in
            // before the figure, which covers them.
            paint_shaded_figure(painter, style, shaded,
                                hand_frame(origin, sway, shadow_growth * size, style.left_handed),
                                pass.colour);
        }
    }
    const HandFrame frame = hand_frame(tip, sway, size, style.left_handed);
    paint_shaded_figure(painter, style, shaded, frame, std::nullopt);
    // Added after the figure's mesh, so the line lies over the fingers and the pen too.
    if (!shaded) {
        painter.add_polyline(hand_outline(frame, palm_centre, palm_radii, 0, 32), true,
                             {cartoon_outline_width, skin_tone(style.skin, 0.7f)});
    }
}

}  // namespace tav
