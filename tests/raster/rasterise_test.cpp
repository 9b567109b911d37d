/*
 * Draws small meshes into in-memory frames and compares the resulting pixels with expected
 * coverage, texture level or blended colour. A test builds a TextureStore, puts its geometry into
 * ClippedPrimitives, passes both to Frame::draw, then reads pixels with Frame::at or compares the
 * raw bytes. The coverage tests use an additive colour on an untouched frame, so a channel's value
 * counts the draws that reached a pixel. Later tests fix blending, clipping, level choice and the
 * rounding of the one-colour and per-pixel routes. Colours are compared exactly, so a change in
 * rounding can fail a test even when the picture looks the same.
 */
#include "raster/rasterise.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/painter.h"
#include "gfx/tessellator.h"
#include "tests/raster/raster_scene.h"

namespace tav {
namespace {

using gfx::Color32;
using test::Frame;
using test::mesh;
using test::quad;
using test::triangle;
using test::vertex;
using test::white_texture;

// Alpha-0 colours add to what is there, so each draw of a pixel adds one to the counter channel.
constexpr Color32 count_red{1, 0, 0, 0};
// A second channel tells two triangles apart in one frame: a pixel taken by both reads {1, 1, 0,
// 0}, which equals neither counter.
constexpr Color32 count_green{0, 1, 0, 0};

// Rows of the frame as text: '.' untouched, otherwise the red channel as a digit.
std::vector<std::string> red_rows(const Frame& frame) {
    std::vector<std::string> rows;
    for (uint32_t y = 0; y < frame.height; ++y) {
        std::string row;
        for (uint32_t x = 0; x < frame.width; ++x) {
            const Color32 p = frame.at(x, y);
            // One character per pixel holds only for red values 0 to 9; a count of 10 would print
            // ':'. A pixel touched in another channel alone prints '0', not '.'.
            row += p == gfx::transparent ? '.' : static_cast<char>('0' + p.r);
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(Rasterise, ClockwiseAndCounterClockwiseDrawTheSamePixels) {
    const TextureStore store = test::white_store();
    const std::array<std::array<Vec2, 3>, 4> triangles{{
        {{{0.5f, 0.5f}, {7.5f, 2.5f}, {3.0f, 7.5f}}},
        {{{1.0f, 1.0f}, {9.0f, 1.0f}, {1.0f, 6.0f}}},
        {{{0.25f, 3.5f}, {9.5f, 0.0f}, {6.5f, 7.75f}}},
        {{{-3.0f, -2.0f}, {12.0f, 4.5f}, {2.5f, 9.0f}}},
    }};
    for (const auto& [a, b, c] : triangles) {
        // The other winding, from the same first vertex and from another.
        Frame forward(10, 8);
        Frame swapped(10, 8);
        Frame reversed(10, 8);
        const std::vector<gfx::ClippedPrimitive> abc{triangle(a, b, c, count_red)};
        const std::vector<gfx::ClippedPrimitive> acb{triangle(a, c, b, count_red)};
        const std::vector<gfx::ClippedPrimitive> cba{triangle(c, b, a, count_red)};
        forward.draw(abc, store);
        swapped.draw(acb, store);
        reversed.draw(cba, store);
        // Without this check a rasteriser that draws nothing would pass both comparisons below,
        // since blank frames match each other.
        EXPECT_NE(forward.bytes, Frame(10, 8).bytes);
        EXPECT_EQ(red_rows(forward), red_rows(swapped));
        EXPECT_EQ(red_rows(forward), red_rows(reversed));
    }
}

// The shared edges run through the centres of column 2 and row 2 (2.5 on the other axis), so
// coverage alone can't decide who owns them and the tie rule must. Comparing the whole colour
// checks two things at once: the red triangle drew the pixel, and the green one did not.
TEST(Rasterise, ASharedEdgeThroughPixelCentresGoesToTheLeftOrUpperTriangle) {
    const TextureStore store = test::white_store();
    // Left (red) and right (green) of x = 2.5; above (red) and below (green) y = 2.5.
    const std::vector<gfx::ClippedPrimitive> vertical{
        triangle({2.5f, 0.0f}, {2.5f, 5.0f}, {0.0f, 2.5f}, count_red),
        triangle({2.5f, 0.0f}, {5.0f, 2.5f}, {2.5f, 5.0f}, count_green)};
    const std::vector<gfx::ClippedPrimitive> horizontal{
        triangle({0.0f, 2.5f}, {2.5f, 0.0f}, {5.0f, 2.5f}, count_red),
        triangle({0.0f, 2.5f}, {5.0f, 2.5f}, {2.5f, 5.0f}, count_green)};
    Frame v(5, 5);
    Frame h(5, 5);
    v.draw(vertical, store);
    h.draw(horizontal, store);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(v.at(2, i), count_red) << "column 2, row " << i;
        EXPECT_EQ(h.at(i, 2), count_red) << "row 2, column " << i;
    }
    // The centres (3.5, 2.5) and (2.5, 3.5) lie well inside the green triangles. This shows that
    // green was drawn at all, so its absence from the shared edge means something.
    EXPECT_EQ(v.at(3, 2), count_green);
    EXPECT_EQ(h.at(2, 3), count_green);
}

TEST(Rasterise, MeshesThatTileAnAreaDrawEachPixelOnce) {
    const TextureStore store = test::white_store();
    // A fan around a pixel centre whose spokes and rim pass through pixel centres, and a grid of
    // quads split both ways, with both windings.
    const Vec2 centre{4.5f, 4.5f};
    const std::array<Vec2, 8> rim{{{0.5f, 4.5f},
                                   {0.5f, 0.5f},
                                   {4.5f, 0.5f},
                                   {8.5f, 0.5f},
                                   {8.5f, 4.5f},
                                   {8.5f, 8.5f},
                                   {4.5f, 8.5f},
                                   {0.5f, 8.5f}}};
    std::vector<gfx::ClippedPrimitive> fan;
    for (std::size_t i = 0; i < rim.size(); ++i) {
        const Vec2 a = rim[i];
        const Vec2 b = rim[(i + 1) % rim.size()];
        // Every second triangle is wound the other way, so neighbours on a spoke always differ in
        // winding. The edge rule has to give one owner regardless.
        fan.push_back(i % 2 == 0 ? triangle(centre, a, b, count_red)
                                 : triangle(centre, b, a, count_red));
    }
    std::vector<gfx::ClippedPrimitive> grid;
    for (int gy = 0; gy < 4; ++gy) {
        for (int gx = 0; gx < 4; ++gx) {
            // Cells are 2 wide and start at 0.5, so x0 runs 0.5, 2.5, 4.5, 6.5 and the grid ends
            // at 8.5. Cell borders and diagonals then hit pixel centres: the first cell's diagonal
            // passes through (1.5, 1.5).
            const float x0 = 0.5f + 2.0f * gx, y0 = 0.5f + 2.0f * gy;
            const Vec2 p00{x0, y0}, p10{x0 + 2, y0}, p01{x0, y0 + 2}, p11{x0 + 2, y0 + 2};
            // Even cells split from p00 to p11, odd ones from p10 to p01. In both, the two halves
            // have opposite windings.
            if ((gx + gy) % 2 == 0) {
                grid.push_back(triangle(p00, p10, p11, count_red));
                grid.push_back(triangle(p00, p01, p11, count_red));
            } else {
                grid.push_back(triangle(p10, p00, p01, count_red));
                grid.push_back(triangle(p10, p11, p01, count_red));
            }
        }
    }
    for (const auto* primitives : {&fan, &grid}) {
        Frame frame(10, 10);
        frame.draw(*primitives, store);
        for (uint32_t y = 0; y < 10; ++y) {
            for (uint32_t x = 0; x < 10; ++x) {
                const Color32 p = frame.at(x, y);
                // Centres strictly inside the square (0.5, 0.5)-(8.5, 8.5) are drawn once.
                if (x >= 1 && x <= 7 && y >= 1 && y <= 7) {
                    EXPECT_EQ(p, count_red) << x << "," << y;
                } else {
                    // Pixels 0 and 8 have centres on the outer border, at 0.5 and 8.5, where the
                    // edge rule may give the pixel to the mesh or leave it. Either is allowed, but
                    // two draws are not.
                    EXPECT_LE(p.r, 1) << x << "," << y;
                }
            }
        }
    }
}

// A circle's fill as the tessellator makes it: a fan of long, thin triangles from the first of
// `points` points on the rim, each counting its draws in red.
gfx::ClippedPrimitive rim_fan(Vec2 centre, float radius, uint32_t points) {
    std::vector<gfx::Vertex> rim;
    const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(points);
    for (uint32_t i = 0; i < points; ++i) {
        const float angle = step * static_cast<float>(i);
        rim.push_back(vertex(centre.x + radius * std::cos(angle),
                             centre.y + radius * std::sin(angle), count_red));
    }
    std::vector<uint32_t> indices;
    // Four points give {0, 1, 2} and {0, 2, 3}. Neighbouring triangles share vertices by index, so
    // both see the same rounded coordinates and a gap can't come from the mesh itself. Writing the
    // test as i + 1 < points also avoids the unsigned wrap that points - 1 would have at zero.
    for (uint32_t i = 1; i + 1 < points; ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    return mesh(std::move(rim), std::move(indices));
}

TEST(Rasterise, AFanOfThinTrianglesLeavesNoPixelUnpaintedOrPaintedTwice) {
    struct Case {
        Vec2 centre;
        float radius;
        uint32_t points;  // triangles: points - 2
    };
    const Case cases[] = {
        {{40.0f, 40.0f}, 37.0f, 1002},         {{40.5f, 40.5f}, 37.0f, 2754},
        {{41.25f, 39.875f}, 38.3f, 1002},      {{40.1f, 40.7f}, 36.91f, 2754},
        {{100.37f, 100.11f}, 95.0f, 1002},     {{100.0f, 100.0f}, 99.5f, 2754},
        {{101.6180f, 99.3141f}, 97.77f, 2754}, {{100.5f, 100.0f}, 64.0f, 4096},
        {{210.03f, 209.97f}, 205.0f, 1002},    {{210.77f, 210.29f}, 207.3f, 2754},
        {{210.5f, 210.5f}, 150.25f, 2754},     {{210.125f, 210.875f}, 208.0f, 4096},
        {{400.3f, 400.9f}, 390.0f, 2754},      {{400.5f, 400.5f}, 399.0f, 1002},
        {{20.2f, 20.4f}, 17.5f, 2754},         {{20.0f, 20.0f}, 12.0f, 1002},
    };
    const TextureStore store = test::white_store();
    for (const Case& c : cases) {
        // The square side comes from x alone. In these cases centre.y exceeds centre.x by at most
        // 0.75, which the 2 extra pixels absorb; a new case with a much larger y would be cut off
        // at the bottom.
        const auto side = static_cast<uint32_t>(std::ceil(c.centre.x + c.radius)) + 2;
        Frame frame(side, side);
        const std::vector<gfx::ClippedPrimitive> fan{rim_fan(c.centre, c.radius, c.points)};
        frame.draw(fan, store);
        // Within the circle that the rim's chords enclose, less a margin for the rim's rounding.
        const double inner = c.radius * std::cos(std::numbers::pi / c.points) - 0.01;
        int unpainted = 0;
        int twice = 0;
        for (uint32_t y = 0; y < side; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                const double dx = x + 0.5 - c.centre.x;
                const double dy = y + 0.5 - c.centre.y;
                const uint8_t draws = frame.at(x, y).r;
                // Double draws are counted over the whole frame, since no pixel may belong to two
                // triangles, even at the rim. Missing pixels count only inside `inner`, because a
                // pixel at the rim may rightly stay empty.
                if (draws > 1) ++twice;
                if (draws == 0 && dx * dx + dy * dy < inner * inner) ++unpainted;
            }
        }
        EXPECT_EQ(unpainted, 0) << "centre " << c.centre.x << "," << c.centre.y << " radius "
                                << c.radius << ", " << c.points << " points";
        EXPECT_EQ(twice, 0) << "centre " << c.centre.x << "," << c.centre.y << " radius "
                            << c.radius << ", " << c.points << " points";
    }
}

TEST(Rasterise, FilledCirclesFromTheTessellatorHaveNoSpecks) {
    // Opaque circles as the painter fills them, some so large that only an arc of them shows and
    // their fans run to a thousand and more triangles. Every pixel well inside takes the fill.
    struct Case {
        Vec2 centre;
        float radius;
    };
    // The circle centred at y = 20300 with radius 20270 has its top at y = 30, so only a shallow
    // arc enters the frame. Near 153000 a float moves in steps of 1/64, so the rim points there
    // are much coarser than in the small circles.
    const Case cases[] = {
        {{64.0f, 64.0f}, 60.0f},           {{64.37f, 63.81f}, 61.3f},
        {{128.5f, 20300.0f}, 20270.0f},    {{100.25f, 20291.6f}, 20264.5f},
        {{64.1f, 20164.9f}, 20100.0f},     {{20200.7f, 63.3f}, 20100.0f},
        {{-20000.3f, 60.7f}, 20100.0f},    {{140.0f, 153030.0f}, 153000.0f},
        {{128.0f, -152900.0f}, 153000.0f}, {{-152900.6f, 64.2f}, 153000.0f},
        {{153090.3f, 20.8f}, 153000.0f},
    };
    constexpr uint32_t side = 128;
    constexpr Color32 fill{248, 191, 59, 255};
    const TextureStore store = test::white_store();
    for (const Case& c : cases) {
        gfx::Painter painter({{0, 0}, {float(side), float(side)}}, 1.0f);
        painter.add_circle(c.centre, c.radius, fill);
        const std::vector<gfx::ClippedPrimitive> meshes =
            gfx::tessellate(painter.shapes(), 1.0f, 1, 1);
        // The white background differs from the fill, so a hole shows. The fill is opaque, so a
        // pixel painted twice would go unnoticed here; the fan test above covers that.
        Frame frame(side, side, gfx::white);
        frame.draw(meshes, store);
        int specks = 0;
        for (uint32_t y = 0; y < side; ++y) {
            for (uint32_t x = 0; x < side; ++x) {
                // Doubles matter here: at a radius of 153000 the squares exceed 2e10, where
                // neighbouring floats are 2048 apart.
                const double dx = x + 0.5 - c.centre.x;
                const double dy = y + 0.5 - c.centre.y;
                // Pixels within 1.5 of the rim are not judged, as they need not hold the plain
                // fill.
                const double inner = c.radius - 1.5;
                if (dx * dx + dy * dy < inner * inner && frame.at(x, y) != fill) ++specks;
            }
        }
        EXPECT_EQ(specks, 0) << "centre " << c.centre.x << "," << c.centre.y << " radius "
                             << c.radius;
    }
}

TEST(Rasterise, DegenerateTrianglesDrawNothing) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    // In order: corners on one line, two equal corners, a triangle too small to draw, finite
    // corners whose product overflows a float to infinity, an infinite corner, and a NaN corner.
    const std::array<std::array<Vec2, 3>, 6> triangles{{
        {{{0.0f, 0.0f}, {4.0f, 4.0f}, {8.0f, 8.0f}}},
        {{{2.0f, 2.0f}, {2.0f, 2.0f}, {6.0f, 1.0f}}},
        // Area 2.5e-7, a corner on the centre of pixel (0, 0).
        {{{0.5f, 0.5f}, {0.4995f, 0.5f}, {0.5f, 0.4995f}}},
        {{{0.0f, 0.0f}, {3e38f, 0.0f}, {0.0f, 3e38f}}},
        {{{0.0f, 0.0f}, {inf, 0.0f}, {0.0f, 8.0f}}},
        {{{0.0f, 0.0f}, {8.0f, nan}, {0.0f, 8.0f}}},
    }};
    const TextureStore store = test::white_store();
    for (const auto& [a, b, c] : triangles) {
        Frame frame(8, 8);
        const std::vector<gfx::ClippedPrimitive> primitives{triangle(a, b, c, gfx::white)};
        frame.draw(primitives, store);
        EXPECT_EQ(frame.bytes, Frame(8, 8).bytes) << b.x << "," << b.y;
    }
    // The same corner with area 4e-6 draws its pixel.
    Frame frame(8, 8);
    // The areas quoted are products of the two legs, twice the geometric area: 0.0005 * 0.0005 =
    // 2.5e-7 and 0.002 * 0.002 = 4e-6. Shape, winding and the corner on the pixel centre are the
    // same in both, so only the size decides, and the cutoff must lie between these values.
    const std::vector<gfx::ClippedPrimitive> sliver{
        triangle({0.5f, 0.5f}, {0.498f, 0.5f}, {0.5f, 0.498f}, gfx::white)};
    frame.draw(sliver, store);
    EXPECT_EQ(frame.at(0, 0), gfx::white);
}

TEST(Rasterise, CallbacksAndMeshesWithoutTheirTextureAreSkipped) {
    const TextureStore store = test::white_store();
    bool ran = false;
    std::vector<gfx::ClippedPrimitive> primitives;
    primitives.push_back({test::no_clip(), gfx::PaintCallback{[&ran] { ran = true; }}});
    // The store has neither texture. Each of these quads covers the whole frame, so drawing even
    // one would turn every '.' below into a digit.
    primitives.push_back(quad(0, 0, 4, 4, count_red, gfx::TextureId::user(7)));
    primitives.push_back(quad(0, 0, 4, 4, count_red, gfx::TextureId::managed(1)));
    // Placed last to show that skipped primitives don't end the draw. Its corners (1, 1) and (2,
    // 2) enclose just pixel (1, 1).
    primitives.push_back(quad(1, 1, 2, 2, count_red, white_texture));
    Frame frame(4, 4);
    frame.draw(primitives, store);
    EXPECT_FALSE(ran);
    EXPECT_EQ(red_rows(frame), (std::vector<std::string>{"....", ".1..", "....", "...."}));
}

TEST(Rasterise, LeftOverIndicesAreIgnoredAndABadIndexIsAFault) {
    const TextureStore store = test::white_store();
    const std::vector<gfx::Vertex> corners{vertex(0, 0, count_red), vertex(4, 0, count_red),
                                           vertex(0, 4, count_red)};
    Frame frame(4, 4);
    // Five indices make one whole triangle; 99 and 98 lack a third and must not be looked up,
    // though they lie far past the three corners.
    const std::vector<gfx::ClippedPrimitive> left_over{mesh(corners, {0, 1, 2, 99, 98})};
    frame.draw(left_over, store);
    EXPECT_EQ(frame.at(0, 0), count_red);

    // Index 3 is one past the last corner but belongs to a complete triangle, so it has to throw.
    const std::vector<gfx::ClippedPrimitive> bad{mesh(corners, {0, 1, 3})};
    EXPECT_THROW(frame.draw(bad, store), std::out_of_range);
}

TEST(Rasterise, BlendsPremultipliedOverWithRoundingAndSaturation) {
    struct Case {
        Color32 destination, source, expected;
    };
    // The result is source + destination * (255 - source alpha) / 255, rounded and capped at 255.
    // For destination 200 and source {64, 0, 0, 128}, 200 * 127 / 255 is 99.6, which rounds to
    // 100, and adding 64 gives 164. In the second case 250 + 10 must stop at 255, not wrap to 4.
    const Case cases[] = {
        // Alpha 0 with colour adds the colour, saturating.
        {{100, 50, 0, 255}, {10, 0, 0, 0}, {110, 50, 0, 255}},
        {{250, 0, 0, 255}, {10, 0, 0, 0}, {255, 0, 0, 255}},
        // An all-zero source leaves the pixel as it is.
        {{1, 2, 3, 4}, {0, 0, 0, 0}, {1, 2, 3, 4}},
        // Opaque sources are stored.
        {{1, 2, 3, 4}, {9, 8, 7, 255}, {9, 8, 7, 255}},
        {{200, 200, 200, 255}, {64, 0, 0, 128}, {164, 100, 100, 255}},
        {{255, 255, 255, 255}, {0, 0, 0, 1}, {254, 254, 254, 255}},
        {{0, 0, 0, 0}, {20, 30, 40, 60}, {20, 30, 40, 60}},
        {{255, 255, 255, 255}, {200, 200, 200, 200}, {255, 255, 255, 255}},
    };
    // A uniform triangle, and one whose coordinates vary over an all-white texture.
    TextureStore store = test::white_store();
    store.emplace(
        gfx::TextureId::user(1),
        SoftTexture::from_image(2, 2, std::vector<Color32>(4, gfx::white), WrapMode::clamp, true));
    for (const Case& c : cases) {
        for (const gfx::TextureId texture : {white_texture, gfx::TextureId::user(1)}) {
            Frame frame(3, 3, c.destination);
            const std::vector<gfx::ClippedPrimitive> primitives{
                quad(0, 0, 3, 3, c.source, texture)};
            frame.draw(primitives, store);
            for (uint32_t i = 0; i < 9; ++i) {
                ASSERT_EQ(frame.at(i % 3, i / 3), c.expected)
                    << int(c.source.r) << "," << int(c.source.a) << " user " << int(texture.kind);
            }
        }
    }
}

TEST(Rasterise, TheClipRectangleLimitsDrawingToWholePixels) {
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        gfx::Rect clip;
        int x0, y0, x1, y1;  // drawn pixels, ends excluded
    };
    // The clip grows outwards to whole pixels: 1.7 to 3.2 becomes columns 1 to 3, and an end at
    // 3.5 still draws row 3 in full. Oversized clips stop at the frame, zero-width and inverted
    // ones draw nothing, and NaN bounds don't limit the drawing.
    const Case cases[] = {
        {{{2, 1}, {5, 3.5f}}, 2, 1, 5, 4},    {{{1.7f, 0.2f}, {3.2f, 2}}, 1, 0, 4, 2},
        {{{-5, -5}, {100, 100}}, 0, 0, 8, 8}, {{{3, 3}, {3, 8}}, 0, 0, 0, 0},
        {{{6, 6}, {2, 2}}, 0, 0, 0, 0},       {{{nan, nan}, {nan, nan}}, 0, 0, 8, 8},
    };
    const TextureStore store = test::white_store();
    for (const Case& c : cases) {
        gfx::ClippedPrimitive whole = quad(0, 0, 8, 8, count_red, white_texture);
        whole.clip = c.clip;
        Frame frame(8, 8);
        const std::vector<gfx::ClippedPrimitive> primitives{whole};
        frame.draw(primitives, store);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // For the empty cases x0 and x1 are both 0, so this is false everywhere and the
                // whole frame must stay transparent.
                const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                EXPECT_EQ(frame.at(x, y), inside ? count_red : gfx::transparent)
                    << c.clip.min.x << "," << c.clip.min.y << " at " << x << "," << y;
            }
        }
    }
}

// A 64 x 64 texture whose levels are each one colour, red = 10 * (level + 1).
TextureStore level_store(WrapMode wrap) {
    TextureStore store;
    SoftTexture texture =
        SoftTexture::from_image(64, 64, std::vector<Color32>(64 * 64), wrap, true);
    // The levels are overwritten after from_image has built them, so the blank source image
    // doesn't matter. Level 0 reads 10 and level 6 reads 70, and a single colour per level keeps
    // the result independent of where in the level a sample falls.
    for (std::size_t i = 0; i < texture.levels.size(); ++i) {
        for (Color32& t : texture.levels[i].texels)
            t = {static_cast<uint8_t>(10 * (i + 1)), 0, 0, 255};
    }
    store.emplace(white_texture, std::move(texture));
    return store;
}

TEST(Rasterise, TheLevelFollowsHowManyTexelsAPixelCovers) {
    struct Case {
        float size;       // the quad's side in pixels
        float uv_extent;  // its texture coordinates run 0..uv_extent
        uint8_t level;
    };
    // Here r is the texel area under one pixel, (64 * uv_extent / size) squared, and each level up
    // divides it by 4. Size 16 gives 4 * 4 = 16, hence level 2. Size 2 with extent 4 gives 128 *
    // 128, which would be level 7 and is held at 6.
    const Case cases[] = {
        {128, 1, 0},             // magnified
        {64, 1, 0},              // r = 1
        {63, 1, 0},              // r just above 1
        {32, 1, 1},              // r = 4
        {16, 1, 2},              // r = 16: every pixel covers 4 x 4 texels
        {8, 1, 3},   {1, 1, 6},  // the 1 x 1 level
        {2, 4, 6},               // past the last level
    };
    const TextureStore store = level_store(WrapMode::repeat);
    for (const Case& c : cases) {
        Frame frame(128, 128);
        const std::vector<gfx::ClippedPrimitive> primitives{
            quad(0, 0, c.size, c.size, gfx::white, white_texture, c.uv_extent)};
        frame.draw(primitives, store);
        // Pixel (0, 0) is read because the smallest quad, of side 1, covers no other.
        EXPECT_EQ(frame.at(0, 0), (Color32{static_cast<uint8_t>(10 * (c.level + 1)), 0, 0, 255}))
            << c.size;
    }
}

TEST(Rasterise, UniformTrianglesMatchTheGeneralPathOnAnEvenTexture) {
    // With whole-number texels the per-triangle colour (a division by 255) and the per-pixel one
    // (a product with 1/255) agree, through both the stored and the blended cases.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(0, 255);
    const auto any_color = [&] {
        // Braces evaluate their elements left to right, so the four draws fill the channels in a
        // fixed order.
        return Color32{static_cast<uint8_t>(byte(random)), static_cast<uint8_t>(byte(random)),
                       static_cast<uint8_t>(byte(random)), static_cast<uint8_t>(byte(random))};
    };
    for (int round = 0; round < 200; ++round) {
        const Color32 texel = round % 4 == 0 ? gfx::white : any_color();
        Color32 color = any_color();
        // An opaque colour gives an opaque result only with an opaque texel, so rounds divisible
        // by 12, where the texel is also white, are sure to reach the stored case. Elsewhere
        // channels may exceed alpha, which brings in saturation too.
        if (round % 3 == 0) color.a = 255;
        TextureStore store;
        store.emplace(white_texture, SoftTexture::from_image(2, 2, std::vector<Color32>(4, texel),
                                                             WrapMode::clamp, true));
        const Color32 background = any_color();
        Frame uniform(6, 6, background);
        Frame general(6, 6, background);
        // An extent of 0 gives all corners the same texture coordinate, which makes the triangles
        // uniform. The other quad varies its coordinates over equal texels, so it samples the same
        // colour at each pixel.
        const std::vector<gfx::ClippedPrimitive> one_texel{
            quad(0, 0, 6, 6, color, white_texture, 0.0f)};
        const std::vector<gfx::ClippedPrimitive> sampled{quad(0, 0, 6, 6, color, white_texture)};
        uniform.draw(one_texel, store);
        general.draw(sampled, store);
        ASSERT_EQ(uniform.bytes, general.bytes) << round;
    }
}

TEST(Rasterise, AOneColourTriangleDividesBy255WhereAPixelMultipliesByItsInverse) {
    // The texel between four texels has red 125.638672; times 137 that is 67.9999924 by the
    // division and 68 by the product with 1/255.
    TextureStore store;
    store.emplace(white_texture,
                  SoftTexture::from_image(
                      2, 2, {{107, 0, 0, 255}, {133, 0, 0, 255}, {203, 0, 0, 255}, {52, 0, 0, 255}},
                      WrapMode::clamp, false));
    // The sample lies 0.75 across and 0.0234375 down between the texels: the upper row gives
    // 126.5, the lower 89.75, and the mix is 125.638672. Times 137 over 255 that is 67.4999923;
    // the figure quoted above includes the 0.5 added for rounding, so cutting off the fraction
    // gives 67 or 68 depending on the last float bit.
    const Vec2 uv{0.625f, 0.26171875f};
    const Color32 red{137, 0, 0, 255};
    // One step of green at a single corner is enough to make the triangle non-uniform, while red
    // stays 137 at all three corners and can be compared.
    const Color32 almost_red{137, 1, 0, 255};
    Frame one_colour(4, 4);
    Frame shaded(4, 4);
    const std::vector<gfx::ClippedPrimitive> uniform{
        mesh({{{0, 0}, uv, red}, {{8, 0}, uv, red}, {{0, 8}, uv, red}}, {0, 1, 2})};
    const std::vector<gfx::ClippedPrimitive> varying{
        mesh({{{0, 0}, uv, red}, {{8, 0}, uv, almost_red}, {{0, 8}, uv, red}}, {0, 1, 2})};
    one_colour.draw(uniform, store);
    shaded.draw(varying, store);
    // Both values are fixed on purpose: using the same arithmetic in both routes would fail one of
    // these lines.
    EXPECT_EQ(one_colour.at(1, 1).r, 67);
    EXPECT_EQ(shaded.at(1, 1).r, 68);
}

}  // namespace
}  // namespace tav
