/*
 * Checks the geometry that paint_pen_stroke records in a painter: a mesh with a row of four
 * vertices for each point it keeps, and circles for round caps or for a stroke too short to have a
 * direction. The tests read the shapes back with gfx::shapes_of and rely on the row layout:
 * vertices 1 and 2 are the edges of the solid ink, 0 and 3 the transparent rim outside them. Small
 * helpers build the styles and point lists.
 */
#include "render/pen_stroke.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/recording.h"

namespace tav::pen_stroke_test {
namespace {

constexpr gfx::Color32 ink{20, 30, 120, 255};

gfx::Painter painter() {
    return gfx::Painter({{-1e6f, -1e6f}, {1e6f, 1e6f}}, 1.0f);
}

// No wobble and both ends tapered, down to the share end_width of the full width; tests change
// single fields from here.
StrokeStyle tapered(float end_width = 0.45f) {
    return {.wobble = std::nullopt, .end_width = end_width, .taper_start = true, .taper_end = true};
}

StrokeStyle wobbly(uint32_t seed, float amplitude = 3.0f) {
    StrokeStyle style = tapered();
    style.wobble = Wobble{.seed = seed, .amplitude = amplitude, .wavelength = 20.0f};
    return style;
}

// Given the two ink vertices of a row, which lie equally far on either side of the centre line,
// this gives back the centre point that was painted.
Vec2 mid(const gfx::Vertex& a, const gfx::Vertex& b) {
    return {(a.pos.x + b.pos.x) / 2, (a.pos.y + b.pos.y) / 2};
}

// Points on the x axis from 0, so the length is (points - 1) × step.
std::vector<Vec2> line(int points, float step) {
    std::vector<Vec2> out;
    for (int i = 0; i < points; ++i)
        out.push_back({i * step, 0});
    return out;
}

// A two-point stroke 10 long: the taper (min(3.5 × width, 2.2)) covers both points, so each
// cross-section is 0.45 of the width; caps only where that half width exceeds 1.
TEST(PenStroke, TwoPointStrokeWithAndWithoutCaps) {
    struct Case {
        float width;
        float inner;
        float outer;
        std::size_t caps;
        float cap_radius;
    };
    // Width 4 has half width 2 × 0.45 = 0.9 at the ends, and the soft rim runs half a unit to each
    // side of that: 0.4 to 1.4. Width 6 gives 1.35, hence 0.85 to 1.85 and caps of radius 1.35.
    const Case cases[] = {{4, 0.4f, 1.4f, 0, 0}, {6, 0.85f, 1.85f, 2, 1.35f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        gfx::Painter p = painter();
        paint_pen_stroke(p, std::vector<Vec2>{{0, 0}, {10, 0}}, c.width, ink, tapered());
        const auto meshes = gfx::shapes_of<gfx::Mesh>(p);
        ASSERT_EQ(meshes.size(), 1u);
        const gfx::Mesh& mesh = meshes[0];
        ASSERT_EQ(mesh.vertices.size(), 8u);
        // Three strips join the rows 0-3 and 4-7, rim, ink and rim, each made of two triangles.
        EXPECT_EQ(mesh.indices,
                  (std::vector<uint32_t>{0, 1, 4, 1, 5, 4, 1, 2, 5, 2, 6, 5, 2, 3, 6, 3, 7, 6}));
        EXPECT_EQ(mesh.texture, gfx::Mesh{}.texture);
        const float offsets[] = {-c.outer, -c.inner, c.inner, c.outer};
        const gfx::Color32 colours[] = {gfx::transparent, ink, ink, gfx::transparent};
        for (std::size_t v = 0; v < 8; ++v) {
            EXPECT_FLOAT_EQ(mesh.vertices[v].pos.x, v < 4 ? 0.0f : 10.0f) << v;
            EXPECT_NEAR(mesh.vertices[v].pos.y, offsets[v % 4], 1e-5f) << v;
            EXPECT_EQ(mesh.vertices[v].color, colours[v % 4]) << v;
            EXPECT_EQ(mesh.vertices[v].uv, gfx::white_uv);
        }
        const auto caps = gfx::shapes_of<gfx::CircleShape>(p);
        ASSERT_EQ(caps.size(), c.caps);
        for (const gfx::CircleShape& cap : caps) {
            EXPECT_FLOAT_EQ(cap.radius, c.cap_radius);
            EXPECT_EQ(cap.fill, ink);
            EXPECT_EQ(cap.stroke.width, 0);
        }
        if (c.caps == 2) {
            EXPECT_EQ(caps[0].center, (Vec2{0, 0}));
            EXPECT_EQ(caps[1].center, (Vec2{10, 0}));
        }
    }
}

TEST(PenStroke, TooShortForADirectionIsADot) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        float width;
        float end_width;
        float radius;  // 0: nothing at all
    };
    // The farthest of these is 0.04 from the first point, so none is far enough away to give a
    // direction.
    const std::vector<Vec2> huddle{{5, 5}, {5.03f, 5}, {5, 5.04f}, {4.99f, 5.01f}};
    // The radius is half the width times end_width, but at least half of the half width: width 4
    // gives 2 × 0.5 = 1.0 with 0.45, and 2 × 0.6 = 1.2 with 0.6. Width 1.5 would give 0.375, which
    // is not drawn.
    const Case cases[] = {
        {"points within 0.05 of the first", huddle, 4, 0.45f, 1.0f},
        {"a wider floor makes a wider dot", huddle, 4, 0.6f, 1.2f},
        {"one point", {{5, 5}}, 3, 0.45f, 0.75f},
        {"too thin for a dot", huddle, 1.5f, 0.45f, 0},
        {"no points", {}, 4, 0.45f, 0},
        {"no width", {{0, 0}, {10, 0}}, 0, 0.45f, 0},
        {"a NaN width", {{0, 0}, {10, 0}}, std::numeric_limits<float>::quiet_NaN(), 0.45f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gfx::Painter p = painter();
        paint_pen_stroke(p, c.points, c.width, ink, tapered(c.end_width));
        EXPECT_TRUE(gfx::shapes_of<gfx::Mesh>(p).empty());
        const auto dots = gfx::shapes_of<gfx::CircleShape>(p);
        ASSERT_EQ(dots.size(), c.radius > 0 ? 1u : 0u);
        if (c.radius > 0) {
            EXPECT_FLOAT_EQ(dots[0].radius, c.radius);
            EXPECT_EQ(dots[0].center, c.points[0]);
        }
    }
    gfx::Painter clear = painter();
    paint_pen_stroke(clear, line(5, 3), 4, gfx::transparent, tapered());
    EXPECT_TRUE(gfx::shapes_of<gfx::Mesh>(clear).empty()) << "ink without alpha";
}

TEST(PenStroke, ThinsCloseFollowers) {
    gfx::Painter p = painter();
    // The second and third points are 0.04 and about 0.042 from the first and are dropped, as is
    // the last, 0.04 from the one kept before it. Two points remain, which makes eight vertices.
    paint_pen_stroke(p, std::vector<Vec2>{{0, 0}, {0.04f, 0}, {0.03f, 0.03f}, {10, 0}, {10, 0.04f}},
                     4, ink, tapered());
    ASSERT_EQ(gfx::shapes_of<gfx::Mesh>(p).at(0).vertices.size(), 8u);
}

// With a tolerance, points the line passes within it of are dropped: a straight run keeps its
// ends, an arc keeps enough points that every dropped one lies within the tolerance of the line.
TEST(PenStroke, ThinsToTheTolerance) {
    std::vector<Vec2> arc;
    // Neighbours are about 0.39 apart, well over 0.05, so with tolerance 0 all 401 points stay.
    for (int i = 0; i <= 400; ++i) {
        const float a = 3.1415927f * static_cast<float>(i) / 400.0f;
        arc.push_back({50.0f * std::cos(a), 50.0f * std::sin(a)});
    }
    struct Case {
        std::vector<Vec2> points;
        float tolerance;
        std::size_t most_rows;
        std::size_t least_rows;
    };
    // A chord over 0.2 radians of this arc strays 50 × (1 - cos 0.1), about 0.25, from it. Some 16
    // chords, or 17 rows, would therefore do, which the bounds 8 and 40 enclose with room for a
    // less sparing choice.
    for (const Case& c : {Case{line(100, 1.0f), 0.25f, 2, 2}, Case{line(100, 1.0f), 0.0f, 100, 100},
                          Case{arc, 0.25f, 40, 8}, Case{arc, 0.0f, 401, 401}}) {
        gfx::Painter p = painter();
        StrokeStyle style = tapered();
        style.thin_tolerance = c.tolerance;
        paint_pen_stroke(p, c.points, 4, ink, style);
        const std::vector<gfx::Vertex> v = gfx::shapes_of<gfx::Mesh>(p).at(0).vertices;
        const std::size_t rows = v.size() / 4;
        EXPECT_LE(rows, c.most_rows);
        EXPECT_GE(rows, c.least_rows);
        // Every input point lies within the tolerance of the thinned centre line.
        for (const Vec2 q : c.points) {
            float nearest = std::numeric_limits<float>::infinity();
            for (std::size_t r = 0; r + 1 < rows; ++r) {
                const Vec2 a = mid(v[4 * r + 1], v[4 * r + 2]);
                const Vec2 b = mid(v[4 * r + 5], v[4 * r + 6]);
                const Vec2 ab{b.x - a.x, b.y - a.y};
                // The projection of q onto the segment, clamped so that the nearest point stays
                // between the ends and not on the line beyond them.
                const float t = std::clamp(
                    ((q.x - a.x) * ab.x + (q.y - a.y) * ab.y) / (ab.x * ab.x + ab.y * ab.y), 0.0f,
                    1.0f);
                nearest =
                    std::fmin(nearest, std::hypot(q.x - a.x - ab.x * t, q.y - a.y - ab.y * t));
            }
            // The small extra absorbs rounding, since the centre line is recovered from vertex
            // positions.
            EXPECT_LE(nearest, c.tolerance + 1e-3f);
        }
    }
}

TEST(PenStroke, TapersEndsAndWidensCorners) {
    gfx::Painter p = painter();
    paint_pen_stroke(p, line(101, 1), 4, ink, tapered());  // 100 long, taper 14
    const gfx::Mesh mesh = gfx::shapes_of<gfx::Mesh>(p).at(0);
    // Vertex 2 of a row lies half a unit inside the edge, and the stroke runs along y = 0, so
    // adding 0.5 gives the half width.
    const auto core_half = [&](std::size_t k) { return mesh.vertices[4 * k + 2].pos.y + 0.5f; };
    EXPECT_NEAR(core_half(0), 0.9f, 1e-5f);
    // From 0.9 at the end to the full 2 is 1.1; seven units in, half of it is regained, 1.45.
    EXPECT_NEAR(core_half(7), 0.9f + 1.1f * 0.5f, 1e-5f);  // half way along the taper
    EXPECT_NEAR(core_half(50), 2.0f, 1e-5f);
    EXPECT_NEAR(core_half(100), 0.9f, 1e-5f);

    // The corner of an L widens by √2 so its edges stay parallel to the segments.
    gfx::Painter corner = painter();
    StrokeStyle flat = tapered();
    // A taper would narrow the stroke; without one, the corner's half width is the full 2 before
    // widening.
    flat.taper_start = flat.taper_end = false;
    paint_pen_stroke(corner, std::vector<Vec2>{{0, 0}, {50, 0}, {50, 50}}, 4, ink, flat);
    const gfx::Mesh l = gfx::shapes_of<gfx::Mesh>(corner).at(0);
    // The corner is the second point, so its row begins at vertex 4, and the fourth vertex there
    // is on the transparent rim. The ink's half width grows to 2 × √2, while the rim's 0.5 is
    // added unwidened: about 3.33 from the corner.
    const gfx::Vertex& outer = l.vertices[4 + 3];
    EXPECT_NEAR(std::hypot(outer.pos.x - 50, outer.pos.y), 2 * std::sqrt(2.0f) + 0.5f, 1e-4f);
}

TEST(PenStroke, WobbleDependsOnlyOnTheSeed) {
    const std::vector<Vec2> stroke = line(60, 2);
    const auto paint = [&](uint32_t seed) {
        gfx::Painter p = painter();
        paint_pen_stroke(p, stroke, 4, ink, wobbly(seed));
        return gfx::shapes_of<gfx::Mesh>(p).at(0).vertices;
    };
    const auto first = paint(7);
    EXPECT_EQ(first, paint(7));
    EXPECT_NE(first, paint(8));
    // Points move along their normals, never further than the amplitude, and do move.
    float furthest = 0;
    // Row k belongs to input point k, as the default style drops none of these evenly spaced
    // points. The line is level, so its normals are vertical: x must stay, and y shows the wobble.
    for (std::size_t k = 0; k < stroke.size(); ++k) {
        const Vec2 centre = mid(first[4 * k + 1], first[4 * k + 2]);
        EXPECT_NEAR(centre.x, stroke[k].x, 1e-4f);
        EXPECT_LE(std::fabs(centre.y), 3.0f + 1e-4f);
        furthest = std::fmax(furthest, std::fabs(centre.y));
    }
    // Without this lower bound a stroke that had not wobbled at all would pass.
    EXPECT_GT(furthest, 0.5f);
}

TEST(PenStroke, HairpinTakesTheSegmentAfterItAndStaysPut) {
    // At the tip the directions in and out are opposite and cancel, so their sum gives no normal.
    // With the direction of the segment after it, the tip's row stands straight across the stroke,
    // all four vertices at x = 30.
    const std::vector<Vec2> hairpin{{0, 0}, {30, 0}, {0, 0}};
    gfx::Painter still = painter();
    paint_pen_stroke(still, hairpin, 4, ink, tapered());
    const gfx::Mesh across = gfx::shapes_of<gfx::Mesh>(still).at(0);
    for (std::size_t v = 4; v < 8; ++v)
        EXPECT_NEAR(across.vertices[v].pos.x, 30, 1e-5f) << v;

    gfx::Painter shivering = painter();
    paint_pen_stroke(shivering, hairpin, 4, ink, wobbly(3, 5));
    const gfx::Mesh mesh = gfx::shapes_of<gfx::Mesh>(shivering).at(0);
    const Vec2 tip = mid(mesh.vertices[5], mesh.vertices[6]);
    // The tip is not displaced even with an amplitude of 5, whereas ordinary points may move along
    // their normals.
    EXPECT_NEAR(tip.x, 30, 1e-5f);
    EXPECT_NEAR(tip.y, 0, 1e-5f);
}

TEST(PenStroke, FarAlongTheNoiseStaysFinite) {
    // The noise cell index saturates; its neighbour wraps instead of overflowing.
    gfx::Painter p = painter();
    // At a wavelength of 20, a distance of 1e12 is 5e10 wavelengths, more than a 32-bit integer
    // can count.
    paint_pen_stroke(p, std::vector<Vec2>{{0, 0}, {1e12f, 0}, {2e12f, 1}}, 4, ink, wobbly(1));
    const gfx::Mesh mesh = gfx::shapes_of<gfx::Mesh>(p).at(0);
    for (const gfx::Vertex& v : mesh.vertices) {
        EXPECT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
    }
}

}  // namespace
}  // namespace tav::pen_stroke_test
