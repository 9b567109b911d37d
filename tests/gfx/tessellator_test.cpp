/*
 * Paints shapes with a Painter, tessellates the recorded list and checks the clipped primitives
 * that come out. Colour checks go through expect_color, which probes a mesh at one point and
 * compares the result with a colour scaled by a coverage share; other tests count vertices and
 * triangles or compare whole vertices. Shapes are given in points and meshes come out in pixels,
 * so tests at other scales multiply their positions themselves. The last tests feed broken shapes,
 * which must give no primitives, and awkward ones, which must give finite vertices.
 */
#include "gfx/tessellator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/painter.h"
#include "tests/gfx/mesh_probe.h"

namespace tav::gfx {
namespace {

using test::probe;

constexpr Color32 ink{180, 90, 30, 200};
constexpr Rect screen{{0, 0}, {1000, 1000}};
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

std::vector<ClippedPrimitive> tessellated(const Painter& painter) {
    return tessellate(painter.shapes(), painter.pixels_per_point(), 64, 64);
}

// Returns the mesh of a painter expected to give exactly one primitive. The checks are non-fatal,
// because a fatal one can't be used in a function that returns a value. On a wrong count or a
// callback the failure is recorded and an empty mesh returned, so primitives[0] isn't read from an
// empty list.
Mesh single_mesh(const Painter& painter) {
    auto primitives = tessellated(painter);
    EXPECT_EQ(primitives.size(), 1u);
    if (primitives.size() != 1) return {};
    const Mesh* mesh = std::get_if<Mesh>(&primitives[0].primitive);
    EXPECT_NE(mesh, nullptr);
    return mesh != nullptr ? *mesh : Mesh{};
}

std::size_t triangles(const Mesh& mesh) {
    return mesh.indices.size() / 3;
}

// Expects `color` scaled by `share` at `p`, each channel within rounding.
void expect_color(const Mesh& mesh, Vec2 p, Color32 color, float share, const std::string& what) {
    const auto got = probe(mesh, p).color;
    // A share of 0.25 turns ink into {45, 22.5, 7.5, 50}. Vertex channels are whole numbers, so
    // the 1.5 allowed below leaves room for rounding.
    const float want[] = {color.r * share, color.g * share, color.b * share, color.a * share};
    for (int ch = 0; ch < 4; ++ch) {
        EXPECT_NEAR(got[ch], want[ch], 1.5f)
            << what << " channel " << ch << " at " << p.x << ", " << p.y;
    }
}

// The soft edge is one pixel wide and centred on the true edge: full colour half a pixel inside,
// half strength on the edge, nothing half a pixel outside. Each case names a point of an edge and
// the direction out of the colour, and the loop walks across it.
TEST(Tessellator, FeatherFadesFromHalfAPixelInsideToHalfAPixelOutside) {
    const float r = std::numbers::sqrt2_v<float> / 2;
    struct Case {
        const char* name;
        float pixels_per_point;
        std::function<void(Painter&)> paint;
        Vec2 edge;     // a point of the true edge, in points
        Vec2 outward;  // the edge's unit normal away from the colour
    };
    const Case cases[] = {
        {"filled rectangle",
         1,
         [](Painter& p) {
             p.add_rect({{10, 10}, {30, 20}}, 0, ink);
         },
         {10, 15},
         {-1, 0}},
        {"filled rectangle at 4 pixels per point",
         4,
         [](Painter& p) {
             p.add_rect({{10, 10}, {30, 20}}, 0, ink);
         },
         {20, 20},
         {0, 1}},
        {"rounded rectangle",
         1,
         [](Painter& p) {
             p.add_rect({{10, 10}, {50, 40}}, 8, ink);
         },
         {30, 10},
         {0, -1}},
        {"outline's outer edge",
         1,
         [](Painter& p) {
             // An outline lies inside its rectangle, so a width of 4 from the left side covers x =
             // 10 to 14. The next case takes the inner edge at 14, where the way out of the colour
             // leads into the rectangle.
             p.add_rect({{10, 10}, {50, 40}}, 0, transparent, {4, ink});
         },
         {10, 25},
         {-1, 0}},
        {"outline's inner edge",
         1,
         [](Painter& p) {
             p.add_rect({{10, 10}, {50, 40}}, 0, transparent, {4, ink});
         },
         {14, 25},
         {1, 0}},
        {"outline's inner edge at 4 pixels per point",
         4,
         [](Painter& p) {
             p.add_rect({{10, 10}, {50, 40}}, 0, transparent, {4, ink});
         },
         {30, 14},
         {0, 1}},
        {"polygon clockwise",
         1,
         [](Painter& p) {
             p.add_convex_polygon({{10, 10}, {40, 10}, {10, 40}}, ink);
         },
         {25, 25},
         {r, r}},
        {"polygon anticlockwise",
         1,
         [](Painter& p) {
             // The same triangle with its points in the other order. The feather must still grow
             // outward, so the winding mustn't decide the side.
             p.add_convex_polygon({{10, 40}, {40, 10}, {10, 10}}, ink);
         },
         {25, 25},
         {r, r}},
        {"segment's end",
         1,
         [](Painter& p) {
             p.add_segment({10, 15}, {40, 15}, {3, ink});
         },
         {40, 15},
         {1, 0}},
        {"segment's start at 4 pixels per point",
         4,
         [](Painter& p) {
             p.add_segment({10, 15}, {40, 15}, {1, ink});
         },
         {10, 15},
         {-1, 0}},
        {"closed polyline's inner side",
         1,
         [](Painter& p) {
             // A polyline's width is centred on its path, so width 2 along y = 10 covers y = 9 to
             // 11.
             p.add_polyline({{10, 10}, {40, 10}, {40, 40}, {10, 40}}, true, {2, ink});
         },
         {25, 11},
         {0, 1}},
    };
    for (const Case& c : cases) {
        Painter painter(screen, c.pixels_per_point);
        c.paint(painter);
        const Mesh mesh = single_mesh(painter);
        // Edges are given in points but the offsets are in pixels, so the feather has to stay one
        // pixel wide at any scale. The edge (20, 20) at 4 pixels per point becomes (80, 80).
        const Vec2 edge{c.edge.x * c.pixels_per_point, c.edge.y * c.pixels_per_point};
        // An offset of -0.25 expects 0.75 of the colour, 0 expects half, 0.45 expects 0.05 and
        // 0.55 nothing.
        for (const float e : {-0.9f, -0.55f, -0.25f, 0.0f, 0.25f, 0.45f, 0.55f, 0.9f}) {
            const Vec2 p{edge.x + e * c.outward.x, edge.y + e * c.outward.y};
            expect_color(mesh, p, ink, std::clamp(0.5f - e, 0.0f, 1.0f),
                         std::string(c.name) + " offset " + std::to_string(e));
        }
    }
}

TEST(Tessellator, StrokesKeepTheirWidthAndThinOnesFadeInstead) {
    for (const float scale : {1.0f, 4.0f}) {
        for (const float width : {0.25f, 0.5f, 1.0f, 1.5f, 3.0f, 10.0f}) {
            Painter painter(screen, scale);
            painter.add_segment({10, 20}, {60, 20}, {width / scale, ink});
            const Mesh mesh = single_mesh(painter);
            const float half = width / 2;
            // Width 3 at 1.2 pixels from the middle gives 1.5 + 0.5 - 1.2 = 0.8 of the colour;
            // width 0.5 at 0.3 gives 0.5 * 0.7 = 0.35. At width 1 both formulas agree, so strength
            // doesn't jump where one takes over. For thin widths half - 0.6 is negative, which
            // just swaps the two sides.
            for (const float d : {0.0f, 0.3f, 0.6f, 0.9f, 1.2f, half - 0.6f, half - 0.3f, half,
                                  half + 0.3f, half + 0.6f}) {
                // The ridge of a thin stroke spreads its width over one pixel.
                const float share = width > 1 ? std::clamp(half + 0.5f - std::fabs(d), 0.0f, 1.0f)
                                              : width * std::clamp(1 - std::fabs(d), 0.0f, 1.0f);
                const std::string what = "width " + std::to_string(width) + " at scale " +
                                         std::to_string(scale) + ", " + std::to_string(d) +
                                         " px off the middle";
                expect_color(mesh, {35 * scale, 20 * scale + d}, ink, share, what);
                expect_color(mesh, {35 * scale, 20 * scale - d}, ink, share, what);
            }
        }
    }
}

TEST(Tessellator, CirclesStayWithinATenthOfAPixelAtEveryScale) {
    for (const float scale : {1.0f, 4.0f}) {
        std::size_t previous_vertices = 0;
        for (const float radius : {1.0f, 3.0f, 10.0f, 50.0f, 300.0f}) {
            Painter painter(screen, scale);
            painter.add_circle({500, 500}, radius, ink);
            const Mesh mesh = single_mesh(painter);
            // An inner ring in the colour and an outer one, transparent, fanned and joined.
            const std::size_t n = mesh.vertices.size() / 2;
            // A fan over n ring points has n - 2 triangles and the band between the rings 2n, so
            // rings of 8 points would make 6 + 16 = 22.
            EXPECT_EQ(triangles(mesh), 3 * n - 2);
            EXPECT_GT(mesh.vertices.size(), previous_vertices) << radius;
            previous_vertices = mesh.vertices.size();

            const float r = radius * scale;
            for (int k = 0; k < 40; ++k) {
                const float angle = 0.05f + 0.157f * k;
                auto at = [&](float distance) {
                    return probe(mesh, {500 * scale + distance * std::cos(angle),
                                        500 * scale + distance * std::sin(angle)})
                        .color[3];
                };
                const std::string what =
                    "radius " + std::to_string(r) + " px, angle " + std::to_string(angle);
                // The polygon may cut at most 0.1 pixel inside the true circle. Full colour is
                // then reached by 0.6 inside, the true radius sees 0.4 to 0.5 of the alpha, or 80
                // to 100 of 200, and nothing is left 0.6 outside.
                EXPECT_NEAR(at(r - 0.65f), ink.a, 1.0f) << what;
                EXPECT_GE(at(r), 0.4f * ink.a - 1.0f) << what;
                EXPECT_LE(at(r), 0.5f * ink.a + 1.0f) << what;
                EXPECT_EQ(at(r + 0.6f), 0.0f) << what;
            }
        }
    }
    // The same radius of 2 points is 2 pixels here and 8 below, so the vertex count has to follow
    // pixels, not points.
    Painter small(screen, 1.0f);
    small.add_circle({10, 10}, 2.0f, ink);
    Painter large(screen, 4.0f);
    large.add_circle({10, 10}, 2.0f, ink);
    EXPECT_GT(single_mesh(large).vertices.size(), single_mesh(small).vertices.size());
}

// Vertices don't hold partly faded colours: the soft edge comes from triangles between a ring in
// the colour and a transparent one. The exception is a stroke thinner than a pixel, whose middle
// is weakened by its width, as in the rectangle's outline of 0.5.
TEST(Tessellator, OuterRingsAreFullyTransparent) {
    Painter painter(screen, 1.0f);
    painter.add_circle({50, 50}, 20, ink, {3, ink});
    painter.add_rect({{10, 10}, {90, 60}}, 6, ink, {0.5f, ink});
    painter.add_convex_polygon({{0, 0}, {30, 5}, {10, 40}}, ink, {2, ink});
    const Mesh mesh = single_mesh(painter);
    const Color32 thin{90, 45, 15, 100};  // ink at half strength
    for (const Vertex& v : mesh.vertices) {
        EXPECT_TRUE(v.color == ink || v.color == transparent || v.color == thin)
            << int(v.color.r) << " " << int(v.color.a);
        EXPECT_EQ(v.uv, white_uv);
    }
    // Without this, the loop above would pass even if the thin outline were missing.
    EXPECT_TRUE(
        std::ranges::any_of(mesh.vertices, [&](const Vertex& v) { return v.color == thin; }));
}

// With a translucent colour, two triangles of one shape over the same point would blend twice and
// leave a darker patch. Each case paints either a fill or a stroke, so one of them is measured at
// a time.
TEST(Tessellator, NoPointIsCoveredTwiceByOneShape) {
    struct Case {
        const char* name;
        float pixels_per_point;
        std::function<void(Painter&)> paint;
        Rect area;  // pixels
    };
    const Case cases[] = {
        {"circle",
         1,
         [](Painter& p) {
             p.add_circle({20, 20}, 10, ink);
         },
         {{8, 8}, {32, 32}}},
        {"circle at 4 pixels per point",
         4,
         [](Painter& p) {
             p.add_circle({5, 5}, 2.5f, ink);
         },
         {{8, 8}, {32, 32}}},
        {"dot under a pixel",
         1,
         [](Painter& p) {
             p.add_circle({5, 5}, 0.3f, ink);
         },
         {{3, 3}, {7, 7}}},
        {"circle's outline",
         1,
         [](Painter& p) {
             p.add_circle({20, 20}, 10, transparent, {3, ink});
         },
         {{6, 6}, {34, 34}}},
        {"rounded rectangle",
         1,
         [](Painter& p) {
             p.add_rect({{5, 5}, {30, 20}}, 6, ink);
         },
         {{3, 3}, {32, 22}}},
        {"rounded outline",
         1,
         [](Painter& p) {
             p.add_rect({{5, 5}, {30, 20}}, 6, transparent, {3, ink});
         },
         {{3, 3}, {32, 22}}},
        {"rectangle under a pixel wide",
         1,
         [](Painter& p) {
             // Soft edges reach half a pixel inward from both sides, which is more than the 0.4
             // between them, so built in the usual way they would cross and overlap.
             p.add_rect({{5, 5}, {5.4f, 20}}, 0, ink);
         },
         {{3, 3}, {8, 22}}},
        {"thin sharp polygon",
         1,
         [](Painter& p) {
             p.add_convex_polygon({{2, 2}, {40, 4}, {2, 6}}, ink);
         },
         {{0, 0}, {44, 8}}},
        {"polygon's outline",
         1,
         [](Painter& p) {
             p.add_convex_polygon({{5, 5}, {30, 8}, {12, 25}}, transparent, {2.5f, ink});
         },
         {{2, 2}, {33, 28}}},
        {"segment",
         1,
         [](Painter& p) {
             p.add_segment({5, 5}, {25, 15}, {5, ink});
         },
         {{1, 1}, {29, 19}}},
        {"short segment",
         1,
         [](Painter& p) {
             p.add_segment({5, 5}, {5.3f, 5}, {2, ink});
         },
         {{3, 3}, {8, 8}}},
    };
    for (const Case& c : cases) {
        Painter painter(screen, c.pixels_per_point);
        c.paint(painter);
        const Mesh mesh = single_mesh(painter);
        int twice = 0;
        // These starts and steps keep the samples off whole and half pixels, where edges are
        // likely to lie and a point could count for both triangles that share an edge.
        for (float y = c.area.min.y + 0.0613f; y < c.area.max.y; y += 0.137f) {
            for (float x = c.area.min.x + 0.0391f; x < c.area.max.x; x += 0.137f) {
                if (probe(mesh, {x, y}).inside > 1) ++twice;
            }
        }
        EXPECT_EQ(twice, 0) << c.name;
    }
}

TEST(Tessellator, ShapesUnderAPixelAreDrawnAPixelWideAndFainter) {
    Painter painter(screen, 1.0f);
    painter.add_rect({{10, 10}, {10.4f, 30}}, 0, ink);
    painter.add_circle({50, 50}, 0.25f, ink);
    painter.add_rect({{10, 60}, {50, 60.5f}}, 0, ink);
    const Mesh mesh = single_mesh(painter);
    // The rectangle is 0.4 wide, so its middle at 10.2 shows 0.4 of the colour. At 9.1, 1.1 pixels
    // from the middle, nothing may be left, which limits how far the shape is widened.
    expect_color(mesh, {10.2f, 20}, ink, 0.4f, "narrow rectangle");
    expect_color(mesh, {9.1f, 20}, ink, 0.0f, "beside the narrow rectangle");
    // A dot of radius 0.25 is half a pixel across in both directions, so its share is 0.5 * 0.5 =
    // 0.25. The rectangles are thin in one direction and lose strength once.
    expect_color(mesh, {50, 50}, ink, 0.25f, "dot");
    expect_color(mesh, {30, 60.25f}, ink, 0.5f, "flat rectangle");
}

TEST(Tessellator, OutlinesStayInsideTheirRectangle) {
    const Color32 fill{0, 0, 100, 100};
    Painter painter(screen, 2.0f);
    // At 2 pixels per point this is (20, 20) to (100, 60) in pixels, and the outline covers x = 20
    // to 24 on the left.
    painter.add_rect({{10, 10}, {50, 30}}, 5, fill, {2, ink});
    painter.add_rect({{100, 10}, {110, 13}}, 0, fill, {1.5f, ink});  // reaches the middle
    const Mesh mesh = single_mesh(painter);
    // The probes along y = 40 stand at least 0.6 from the outline's edges at 20 and 24, clear of
    // the half-pixel fades.
    expect_color(mesh, {20.9f, 40}, ink, 1.0f, "in the outline");
    expect_color(mesh, {23.1f, 40}, ink, 1.0f, "at the outline's inner side");
    expect_color(mesh, {24.6f, 40}, fill, 1.0f, "inside the outline");
    expect_color(mesh, {19.4f, 40}, ink, 0.0f, "outside");
    // The rounded corner leaves the rectangle's own corner empty.
    expect_color(mesh, {21.2f, 21.2f}, ink, 0.0f, "the corner");
    // The corner is rounded by 10 pixels around (30, 30). This point is 8.5 from there, between
    // the outline's radii of 6 and 10, while (21.2, 21.2) is 12.4 away.
    expect_color(mesh, {24, 24}, ink, 1.0f, "along the rounded corner");
    // This rectangle is 6 pixels high and its outline 3 wide, so the strokes from top and bottom
    // meet at y = 23 and must leave no gap.
    expect_color(mesh, {210, 23}, ink, 1.0f, "an outline that fills its rectangle");
}

TEST(Tessellator, PolylinesJoinWithMitresAndEndHalfAPixelOut) {
    Painter painter(screen, 1.0f);
    // The line covers 2 pixels on either side of its path, which puts the outer corner at (32, 8).
    // The probes stand 0.6 from the corners in x and y to avoid the fade.
    painter.add_polyline({{10, 10}, {30, 10}, {30, 30}}, false, {4, ink});
    const Mesh mesh = single_mesh(painter);
    // The outer corner is square; the inner one meets at (28, 12).
    expect_color(mesh, {31.4f, 8.6f}, ink, 1.0f, "outer corner");
    expect_color(mesh, {32.6f, 7.4f}, ink, 0.0f, "past the outer corner");
    expect_color(mesh, {28.6f, 11.4f}, ink, 1.0f, "at the inner corner");
    expect_color(mesh, {26, 16}, ink, 0.0f, "in the bend");
    // The end fades from y = 29.5 to 30.5, so 30.2 gets 0.5 - 0.2 = 0.3.
    expect_color(mesh, {30, 30.2f}, ink, 0.3f, "at the end");
}

// The first segment has two points and two end rows: 4 rows of 4 make 16 vertices, and three gaps
// of three quads make 3 * 3 * 2 = 18 triangles. The closed square has no end rows, but its last
// row joins the first: 4 * 4 = 16 vertices and 4 * 3 * 2 = 24 triangles.
TEST(Tessellator, StrokeVertexCounts) {
    struct Case {
        const char* name;
        // Neighbouring points that coincide count once, and so does a closed line's last point
        // when it repeats the first; a step of length zero has no direction to build a side from.
        std::vector<Vec2> points;
        bool closed;
        float width;
        // Width times this decides between thin and thick: 0.25 at 4 is one pixel and still thin,
        // 0.5 at 4 is two and thick.
        float pixels_per_point;
        std::size_t vertices;
        std::size_t triangles;
    };
    // Thick lines have four vertices across, thin ones three; open lines add a row at each end.
    const std::vector<Case> cases = {
        {"segment", {{0, 0}, {10, 0}}, false, 3, 1, 16, 18},
        {"open, five points", {{0, 0}, {10, 0}, {20, 5}, {30, 0}, {40, 5}}, false, 3, 1, 28, 36},
        {"closed square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, 3, 1, 16, 24},
        {"closed square ending where it began",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
         true,
         3,
         1,
         16,
         24},
        {"thin, open", {{0, 0}, {10, 0}, {10, 10}}, false, 0.5f, 1, 15, 16},
        {"thin, closed", {{0, 0}, {10, 0}, {10, 10}}, true, 0.5f, 1, 9, 12},
        {"thin in pixels", {{0, 0}, {10, 0}}, false, 0.25f, 4, 12, 12},
        {"thick in pixels", {{0, 0}, {10, 0}}, false, 0.5f, 4, 16, 18},
        {"repeated points", {{0, 0}, {0, 0}, {10, 0}, {10, 0}}, false, 3, 1, 16, 18},
    };
    for (const Case& c : cases) {
        Painter painter(screen, c.pixels_per_point);
        painter.add_polyline(c.points, c.closed, {c.width, ink});
        const Mesh mesh = single_mesh(painter);
        EXPECT_EQ(mesh.vertices.size(), c.vertices) << c.name;
        EXPECT_EQ(triangles(mesh), c.triangles) << c.name;
    }
}

TEST(Tessellator, TexturedRectanglesAndMeshesKeepTheirTextures) {
    Painter painter(screen, 2.0f);
    painter.add_circle({5, 5}, 2, ink);
    Mesh mesh;
    mesh.vertices = {{{1, 1}, {0.5f, 0.5f}, ink}, {{3, 1}, {1, 0}, white}, {{1, 3}, {0, 1}, black}};
    mesh.indices = {0, 1, 2, 2, 1};  // two left over
    painter.add_mesh(mesh);
    painter.add_textured_rect(TextureId::user(7), {{10, 20}, {30, 25}}, {{0.25f, 0}, {0.75f, 1}},
                              ink);
    // The mesh added above must keep its old texture, so the recorded one can't depend on this
    // variable any more.
    mesh.texture = TextureId::user(8);
    painter.add_mesh(mesh);
    const auto primitives = tessellated(painter);
    ASSERT_EQ(primitives.size(), 3u);

    // The mesh joins the circle on the default texture, its indices moved past the circle's.
    const auto& shared = std::get<Mesh>(primitives[0].primitive);
    // The mesh's three vertices come last, so the rest are the circle's, and the triangle's
    // indices must be moved by that many. The loose pair 2, 1 mustn't follow it.
    const auto circle_vertices = static_cast<uint32_t>(shared.vertices.size() - 3);
    EXPECT_EQ(shared.texture, TextureId::managed(default_texture_number));
    ASSERT_GE(shared.indices.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(shared.indices.end() - 3, shared.indices.end()),
              (std::vector<uint32_t>{circle_vertices, circle_vertices + 1, circle_vertices + 2}));
    EXPECT_EQ(shared.vertices.back(), (Vertex{{2, 6}, {0, 1}, black}));

    const auto& image = std::get<Mesh>(primitives[1].primitive);
    EXPECT_EQ(image.texture, TextureId::user(7));
    // A picture has no feather: its four vertices lie exactly on the corners, (10, 20) to (30, 25)
    // doubled, clockwise from the top left, each with the matching corner of the uv rectangle.
    EXPECT_EQ(image.vertices, (std::vector<Vertex>{{{20, 40}, {0.25f, 0}, ink},
                                                   {{60, 40}, {0.75f, 0}, ink},
                                                   {{60, 50}, {0.75f, 1}, ink},
                                                   {{20, 50}, {0.25f, 1}, ink}}));
    EXPECT_EQ(triangles(image), 2u);
    expect_color(image, {40, 45}, ink, 1.0f, "inside the picture");

    const auto& own = std::get<Mesh>(primitives[2].primitive);
    EXPECT_EQ(own.texture, TextureId::user(8));
    EXPECT_EQ(own.indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(own.vertices[0], (Vertex{{2, 2}, {0.5f, 0.5f}, ink}));
}

TEST(Tessellator, TextSharesTheFontAtlasWithPlainShapes) {
    auto galley = std::make_shared<Galley>();
    galley->pixels_per_point = 2.0f;
    galley->section_colors = {ink};
    Row row;
    row.height = 10;
    row.baseline = 8;
    // The letter's box starts 6 points above the baseline, which is 8 below the row's top, so the
    // letter begins at 8 - 6 = 2. The space has an empty box and must add no vertices, or counting
    // from the end below would hit the wrong ones.
    row.glyphs = {{U'A', 0, 5, 0, {{0, -6}, {4, 0}}, {{0, 0}, {8, 12}}}, {U' ', 5, 3, 0, {}, {}}};
    galley->rows = {row};

    Painter painter(screen, 2.0f);
    painter.add_circle({5, 5}, 2, ink);
    painter.add_text(galley, {10, 20}, 0, white);
    painter.add_text(galley, {10, 20}, std::numbers::pi_v<float> / 2, white);
    // Text at NaN and transparent text must add nothing, so the last eight vertices stay those of
    // the two letters, four apiece.
    painter.add_text(galley, {nan, 20}, 0, white);
    painter.add_text(galley, {10, 20}, 0, transparent);
    const Mesh mesh = single_mesh(painter);
    EXPECT_EQ(mesh.texture, TextureId::managed(font_atlas_number));
    // The glyph's top-left corner lies 2 points below the galley's corner at (10, 20) points;
    // a quarter turn clockwise puts it 2 points to the left.
    ASSERT_GE(mesh.vertices.size(), 8u);
    const Vertex straight = mesh.vertices[mesh.vertices.size() - 8];
    const Vertex turned = mesh.vertices[mesh.vertices.size() - 4];
    EXPECT_EQ(straight, (Vertex{{20, 44}, {0, 0}, ink}));
    // The turn takes the offset (0, 2) to (-2, 0), so the corner is at (8, 20) points, or (16, 40)
    // pixels. Sine and cosine of a float angle aren't exact, hence the tolerance.
    EXPECT_NEAR(turned.pos.x, 16, 1e-4f);
    EXPECT_NEAR(turned.pos.y, 40, 1e-4f);
    for (const uint32_t index : mesh.indices) {
        ASSERT_LT(index, mesh.vertices.size());
    }
}

// Neighbouring shapes of one clip and texture become one mesh; a change of either, or a callback,
// starts a new primitive. The order has to hold because later primitives paint over earlier ones,
// so shapes after a callback can't join a mesh before it.
TEST(Tessellator, MergesRunsOfOneClipAndTextureAndKeepsCallbacksInPlace) {
    for (const float scale : {1.0f, 4.0f}) {
        Painter root({{0, 0}, {100, 50}}, scale);
        Painter child = root.child({{10, 10}, {200, 20}});
        // The overlap with the root is empty, (200, 200) to (100, 50), so the circle added through
        // this painter gives no primitive.
        Painter hidden = root.child({{200, 200}, {300, 300}});
        int calls = 0;
        root.add_circle({5, 5}, 2, ink);
        root.add_rect({{10, 10}, {20, 20}}, 0, ink);
        root.add_segment({0, 0}, {0, 0}, {1, ink});  // nothing, and no break in the run
        root.add_segment({0, 0}, {9, 9}, {1, ink});
        root.add_textured_rect(TextureId::user(1), {{0, 0}, {5, 5}}, {{0, 0}, {1, 1}}, white);
        root.add_textured_rect(TextureId::user(1), {{5, 0}, {9, 5}}, {{0, 0}, {1, 1}}, white);
        root.add_callback({[&calls] { ++calls; }});
        root.add_circle({5, 5}, 2, ink);
        child.add_circle({15, 15}, 2, ink);
        hidden.add_circle({250, 250}, 2, ink);
        root.add_circle({5, 5}, 2, ink);

        const auto primitives = tessellated(root);
        struct Expected {
            Rect clip;  // points
            bool callback;
            TextureId texture;
        };
        const TextureId plain = TextureId::managed(default_texture_number);
        const Rect whole{{0, 0}, {100, 50}};
        const Rect narrow{{10, 10}, {100, 20}};
        // Eleven shapes make six primitives. The callback's texture entry isn't looked at, and the
        // last mesh can't join the fourth, since the child's mesh lies between them.
        const Expected expected[] = {
            {whole, false, plain},  {whole, false, TextureId::user(1)},
            {whole, true, plain},   {whole, false, plain},
            {narrow, false, plain}, {whole, false, plain},
        };
        ASSERT_EQ(primitives.size(), std::size(expected)) << scale;
        for (std::size_t i = 0; i < primitives.size(); ++i) {
            const Rect pixels{{expected[i].clip.min.x * scale, expected[i].clip.min.y * scale},
                              {expected[i].clip.max.x * scale, expected[i].clip.max.y * scale}};
            EXPECT_EQ(primitives[i].clip, pixels) << i << " at " << scale;
            const Mesh* mesh = std::get_if<Mesh>(&primitives[i].primitive);
            EXPECT_EQ(mesh == nullptr, expected[i].callback) << i;
            if (mesh == nullptr) continue;
            EXPECT_EQ(mesh->texture, expected[i].texture) << i;
            for (const uint32_t index : mesh->indices) {
                ASSERT_LT(index, mesh->vertices.size()) << i;
            }
        }
        // The first mesh holds the triangles of its three shapes together.
        std::size_t separately = 0;
        // Tessellating the first four shapes one by one counts what each gives alone, the empty
        // segment adding nothing. An equal sum shows that merging neither loses nor repeats
        // triangles.
        for (std::size_t i = 0; i < 4; ++i) {
            const std::span<const ClippedShape> one(&root.shapes()[i], 1);
            for (const auto& p : tessellate(one, scale, 64, 64)) {
                separately += triangles(std::get<Mesh>(p.primitive));
            }
        }
        EXPECT_EQ(triangles(std::get<Mesh>(primitives[0].primitive)), separately);
        std::get<PaintCallback>(primitives[2].primitive).run();
        EXPECT_EQ(calls, 1);
    }
}

// A buffer kept from frame to frame gives each frame exactly what a fresh one would, whatever the
// last frame left in it: more or fewer primitives, a callback where a mesh comes, other textures.
TEST(Tessellator, ReusedBuffersGiveWhatFreshOnesGive) {
    Painter busy(screen, 2.0f);
    busy.add_circle({5, 5}, 2, ink);
    busy.add_callback({[] {}});
    busy.add_textured_rect(TextureId::user(3), {{0, 0}, {5, 5}}, {{0, 0}, {1, 1}}, white);
    busy.child({{10, 10}, {20, 20}}).add_circle({15, 15}, 3, ink);
    busy.add_polyline({{0, 0}, {30, 10}, {5, 40}}, false, {2, ink});
    // The second primitive is a callback in the busy frame and a picture in this one, so a kept
    // slot has to change its kind.
    Painter quiet(screen, 2.0f);
    quiet.add_rect({{1, 1}, {9, 9}}, 2, ink);
    quiet.add_segment({0, 0}, {0, 0}, {1, ink});  // nothing
    quiet.add_textured_rect(TextureId::user(4), {{0, 0}, {5, 5}}, {{0, 0}, {1, 1}}, white);
    Painter empty(screen, 2.0f);

    auto same = [](const std::vector<ClippedPrimitive>& a, const std::vector<ClippedPrimitive>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].clip != b[i].clip) return false;
            const Mesh* x = std::get_if<Mesh>(&a[i].primitive);
            const Mesh* y = std::get_if<Mesh>(&b[i].primitive);
            if ((x == nullptr) != (y == nullptr)) return false;
            if (x != nullptr && (x->texture != y->texture || x->indices != y->indices ||
                                 x->vertices != y->vertices)) {
                return false;
            }
        }
        return true;
    };
    std::vector<ClippedPrimitive> kept;
    // This order makes the buffer shrink from five primitives to two, grow again, become empty and
    // fill up from there.
    for (const Painter* frame : {&busy, &quiet, &busy, &empty, &quiet, &busy}) {
        tessellate_into(kept, frame->shapes(), 2.0f, 64, 64);
        EXPECT_TRUE(same(kept, tessellate(frame->shapes(), 2.0f, 64, 64)));
    }
}

// A kept list draws the triangles its shapes give, shared rather than copied, made again only at
// a new scale or atlas size, each clip narrowed to the clip it is added with.
TEST(Tessellator, KeptShapesShareTheirTrianglesUntilScaleOrAtlasChange) {
    Painter own(screen, 2.0f);
    own.add_circle({20, 20}, 8, ink);
    own.child({{0, 0}, {50, 30}}).add_polyline({{0, 0}, {40, 10}, {5, 40}}, false, {2, ink});
    const std::vector<ClippedPrimitive> direct = tessellated(own);
    auto list = std::make_shared<KeptList>();
    // The direct triangles had to be made before this, since taking the shapes leaves the painter
    // with none.
    list->shapes = own.take_shapes();
    EXPECT_TRUE(own.shapes().empty());

    Painter frame(screen, 2.0f);
    frame.add_kept(list);
    frame.add_kept(nullptr);
    const std::vector<ClippedPrimitive> first = tessellated(frame);
    ASSERT_EQ(first.size(), direct.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_TRUE(std::holds_alternative<SharedMesh>(first[i].primitive));
        EXPECT_EQ(first[i].clip, direct[i].clip);
        EXPECT_EQ(mesh_of(first[i])->vertices, std::get<Mesh>(direct[i].primitive).vertices);
        EXPECT_EQ(mesh_of(first[i])->indices, std::get<Mesh>(direct[i].primitive).indices);
    }
    // Comparing pointers shows that a second pass hands out the same mesh, while another atlas
    // height gives a new one from the same shapes.
    EXPECT_EQ(mesh_of(tessellated(frame)[0]), mesh_of(first[0]));
    EXPECT_NE(mesh_of(tessellate(frame.shapes(), 2.0f, 64, 128)[0]), mesh_of(first[0]));
    const std::vector<ClippedPrimitive> finer = tessellate(frame.shapes(), 3.0f, 64, 128);
    EXPECT_EQ(finer[0].clip, (Rect{{0, 0}, {3000, 3000}}));

    Painter narrow(screen, 1.0f);
    // The circle was kept with the whole screen as its clip, so it gets this child's clip
    // unchanged. The polyline's (0, 0) to (50, 30) is cut to (10, 0) to (30, 30).
    narrow.child({{10, 0}, {30, 100}}).add_kept(list);
    const std::vector<ClippedPrimitive> narrowed = tessellated(narrow);
    ASSERT_EQ(narrowed.size(), 2u);
    EXPECT_EQ(narrowed[0].clip, (Rect{{10, 0}, {30, 100}}));
    EXPECT_EQ(narrowed[1].clip, (Rect{{10, 0}, {30, 30}}));
    Painter outside(screen, 1.0f);
    // The circle's primitive remains although the circle reaches only to x = 28, because its clip,
    // the whole screen, overlaps this one. Clips are compared here, not triangles.
    outside.child({{60, 40}, {70, 50}}).add_kept(list);
    EXPECT_EQ(tessellated(outside).size(), 1u);  // the polyline's clip misses it
}

// A shape with nothing to show must leave the list empty; even a mesh without triangles would fail
// here. NaN needs cases of its own, as it compares false with everything and a test such as radius
// <= 0 would let it through.
TEST(Tessellator, DegenerateShapesGiveNothing) {
    const std::pair<const char*, std::function<void(Painter&)>> cases[] = {
        {"circle of radius 0",
         [](Painter& p) {
             p.add_circle({10, 10}, 0, ink, {1, ink});
         }},
        {"circle of negative radius",
         [](Painter& p) {
             p.add_circle({10, 10}, -5, ink);
         }},
        {"circle of NaN radius",
         [](Painter& p) {
             p.add_circle({10, 10}, nan, ink);
         }},
        {"circle of infinite radius",
         [](Painter& p) {
             p.add_circle({10, 10}, inf, ink);
         }},
        {"circle at NaN",
         [](Painter& p) {
             p.add_circle({nan, 10}, 5, ink, {1, ink});
         }},
        {"transparent circle",
         [](Painter& p) {
             p.add_circle({10, 10}, 5, transparent);
         }},
        {"rectangle without width",
         [](Painter& p) {
             p.add_rect({{10, 10}, {10, 30}}, 0, ink);
         }},
        {"inverted rectangle",
         [](Painter& p) {
             p.add_rect({{30, 30}, {10, 10}}, 2, ink, {1, ink});
         }},
        {"rectangle with a NaN corner",
         [](Painter& p) {
             p.add_rect({{10, 10}, {nan, 30}}, 0, ink, {1, ink});
         }},
        {"segment of one point",
         [](Painter& p) {
             p.add_segment({5, 5}, {5, 5}, {3, ink});
         }},
        {"segment of width 0",
         [](Painter& p) {
             p.add_segment({5, 5}, {9, 5}, {0, ink});
         }},
        {"segment of NaN width",
         [](Painter& p) {
             p.add_segment({5, 5}, {9, 5}, {nan, ink});
         }},
        {"segment of infinite width",
         [](Painter& p) {
             p.add_segment({5, 5}, {9, 5}, {inf, ink});
         }},
        {"transparent segment",
         [](Painter& p) {
             p.add_segment({5, 5}, {9, 5}, {2, transparent});
         }},
        {"segment too faint to show",
         [](Painter& p) {
             // The stroke is 0.002 pixels wide here, so its strength is 0.002, and a channel of 1
             // scaled by that rounds to 0.
             p.add_segment({5, 5}, {9, 5}, {0.001f, {1, 1, 1, 1}});
         }},
        {"segment to NaN",
         [](Painter& p) {
             p.add_segment({5, 5}, {nan, nan}, {3, ink});
         }},
        {"empty polyline",
         [](Painter& p) {
             p.add_polyline({}, false, {3, ink});
         }},
        {"polyline of one point",
         [](Painter& p) {
             p.add_polyline({{1, 1}}, false, {3, ink});
         }},
        {"closed polyline of two points",
         [](Painter& p) {
             p.add_polyline({{1, 1}, {5, 5}}, true, {3, ink});
         }},
        {"polyline through NaN",
         [](Painter& p) {
             // One NaN point drops the whole line, not just the two sides that touch it.
             p.add_polyline({{1, 1}, {nan, 3}, {5, 5}}, false, {3, ink});
         }},
        {"polygon of two points",
         [](Painter& p) {
             p.add_convex_polygon({{1, 1}, {5, 5}}, ink, {1, ink});
         }},
        {"polygon in a line",
         [](Painter& p) {
             p.add_convex_polygon({{1, 1}, {5, 5}, {9, 9}}, ink);
         }},
        {"polygon through infinity",
         [](Painter& p) {
             p.add_convex_polygon({{1, 1}, {inf, 5}, {1, 9}}, ink, {1, ink});
         }},
        {"picture without height",
         [](Painter& p) {
             p.add_textured_rect(TextureId::user(1), {{1, 1}, {9, 1}}, {{0, 0}, {1, 1}}, white);
         }},
        {"picture with NaN coordinates",
         [](Painter& p) {
             p.add_textured_rect(TextureId::user(1), {{1, 1}, {9, 9}}, {{0, nan}, {1, 1}}, white);
         }},
        {"transparent picture",
         [](Painter& p) {
             p.add_textured_rect(TextureId::user(1), {{1, 1}, {9, 9}}, {{0, 0}, {1, 1}},
                                 transparent);
         }},
        {"mesh of two indices",
         [](Painter& p) {
             Mesh mesh;
             mesh.vertices.resize(3);
             mesh.indices = {0, 1};
             p.add_mesh(mesh);
         }},
        {"text without a galley",
         [](Painter& p) {
             p.add_text(nullptr, {1, 1}, 0, white);
         }},
        {"circle outside the clip",
         [](Painter& p) {
             p.child({{500, 500}, {600, 600}}).add_circle({5, 5}, 3, ink);
         }},
        {"callback in an empty clip",
         [](Painter& p) {
             // The child's corners are the wrong way round, so its clip is empty. The callback
             // holds no function, and it must not reach the output.
             p.child({{50, 50}, {40, 40}}).add_callback({});
         }},
    };
    for (const auto& [name, paint] : cases) {
        Painter painter({{0, 0}, {100, 100}}, 2.0f);
        paint(painter);
        EXPECT_TRUE(tessellated(painter).empty()) << name;
    }
}

// These shapes have something to show, so each must still give one mesh with triangles, and no
// vertex may become infinite or NaN. The painter's clip is infinite, so it doesn't drop the ones
// far out.
TEST(Tessellator, AwkwardPathsStayFinite) {
    const std::pair<const char*, std::function<void(Painter&)>> cases[] = {
        {"turning straight back",
         [](Painter& p) {
             // On a full turn back the outer sides are parallel and never meet, so a plain mitre
             // would be infinitely long. In the next case they meet, but very far out.
             p.add_polyline({{10, 10}, {40, 10}, {10, 10}}, false, {4, ink});
         }},
        {"turning almost straight back",
         [](Painter& p) {
             p.add_polyline({{10, 10}, {40, 10}, {10, 10.01f}}, false, {4, ink});
         }},
        {"points a hair apart",
         [](Painter& p) {
             // The first three points lie about 0.00001 apart, where the direction of a step rests
             // on the last few bits of a float.
             p.add_polyline({{10, 10}, {10.00001f, 10}, {10.00002f, 10.00001f}, {20, 10}}, false,
                            {2, ink});
         }},
        {"needle",
         [](Painter& p) {
             p.add_convex_polygon({{0, 0}, {90, 0.01f}, {0, 0.02f}}, ink, {1, ink});
         }},
        {"far from the origin",
         [](Painter& p) {
             // At 2 million pixels neighbouring floats are 0.125 apart, so half a pixel of feather
             // is only four steps wide.
             p.add_circle({1e6f, 1e6f}, 3, ink, {1, ink});
         }},
        {"huge circle",
         [](Painter& p) {
             // A segment count that grows with the radius needs a ceiling. The bound below allows
             // six rings of 4096 points, or 24576 vertices.
             p.add_circle({0, 0}, 1e12f, ink, {1, ink});
         }},
    };
    for (const auto& [name, paint] : cases) {
        Painter painter({{-inf, -inf}, {inf, inf}}, 2.0f);
        paint(painter);
        const Mesh mesh = single_mesh(painter);
        EXPECT_FALSE(mesh.indices.empty()) << name;
        // Two circles of at most 4096 segments: fill rings and a four-wide outline.
        EXPECT_LE(mesh.vertices.size(), 6u * 4096) << name;
        for (const Vertex& v : mesh.vertices) {
            ASSERT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y)) << name;
        }
    }
}

}  // namespace
}  // namespace tav::gfx
