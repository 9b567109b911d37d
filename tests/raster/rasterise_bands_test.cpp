/*
 * Checks that cutting a frame into horizontal bands changes nothing in the picture. The band plan
 * is tested alone with worked numbers; then random scenes are drawn in one piece, in hand-cut
 * bands and through the threaded entry point, and the bytes must agree. A separate per-pixel
 * inside test gives the coverage of single triangles independently of the rasteriser. The last
 * tests cover errors and empty frames. Scenes, textures and starting frames come from seeded
 * generators, so the order of random draws is part of each test's input.
 */
#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "raster/rasterise.h"
#include "tests/raster/raster_scene.h"

namespace tav {
namespace {

using gfx::Color32;
using test::Frame;

TEST(RasteriseBands, BandsFollowTheProcessorCountFourPerThreadWithAtLeastSixteenRows) {
    struct Case {
        uint32_t height;
        unsigned processors;
        uint32_t rows_per_band, bands, threads;
    };
    // With 8 processors, 1080 rows give 8 x 4 = 32 bands, and 1080 / 32 = 33.75 rounds up to 34
    // rows. A count of 0 is planned as 4 threads and 64 is held to 16. Short frames get fewer
    // threads, as no more than one per band is of use.
    const Case cases[] = {
        {100, 16, 16, 7, 7},  // six of 16 rows and one of 4
        {1080, 0, 68, 16, 4},   {1080, 8, 34, 32, 8}, {1080, 64, 17, 64, 16},
        {1081, 16, 17, 64, 16}, {10, 8, 16, 1, 1},    {0, 8, 16, 0, 0},
    };
    for (const Case& c : cases) {
        const BandPlan plan = plan_bands(c.height, c.processors);
        EXPECT_EQ(plan.rows_per_band, c.rows_per_band) << c.height << " " << c.processors;
        EXPECT_EQ(plan.bands, c.bands) << c.height << " " << c.processors;
        EXPECT_EQ(plan.threads, c.threads) << c.height << " " << c.processors;
    }
    const BandPlan hundred = plan_bands(100, 16);
    EXPECT_EQ(100 - (hundred.bands - 1) * hundred.rows_per_band, 4u);
}

// Random triangles of every kind: opaque and translucent, uniform and interpolated colours and
// coordinates, reaching past the frame, clipped and not.
std::vector<gfx::ClippedPrimitive> random_scene(std::mt19937& random, uint32_t width,
                                                uint32_t height) {
    std::uniform_real_distribution<float> x(-8.0f, width + 8.0f);
    std::uniform_real_distribution<float> y(-8.0f, height + 8.0f);
    std::uniform_real_distribution<float> uv(-1.5f, 2.5f);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> kind(0, 7);
    // Channels are scaled by alpha, so none exceeds it: a byte of 200 at alpha 128 becomes 200 *
    // 128 / 255 = 100. The braces fix the order in which the channels are drawn.
    const auto color = [&] {
        const auto a = static_cast<uint8_t>(kind(random) < 3 ? 255 : byte(random));
        const auto part = [&] { return static_cast<uint8_t>(byte(random) * a / 255); };
        return Color32{part(), part(), part(), a};
    };
    std::vector<gfx::ClippedPrimitive> scene;
    for (int m = 0; m < 40; ++m) {
        const bool textured = kind(random) < 5;
        gfx::Mesh mesh{textured ? gfx::TextureId::user(1) : test::white_texture, {}, {}};
        const Color32 one_color = color();
        const bool uniform_color = kind(random) < 4;
        const bool uniform_coords = !textured || kind(random) < 2;
        for (int t = 0; t < 6; ++t) {
            for (int i = 0; i < 3; ++i) {
                // The index is taken before the vertex is added, so size() is the position the
                // vertex is about to get.
                mesh.indices.push_back(static_cast<uint32_t>(mesh.vertices.size()));
                mesh.vertices.push_back(
                    {{x(random), y(random)},
                     uniform_coords ? Vec2{0.25f, 0.5f} : Vec2{uv(random), uv(random)},
                     uniform_color ? one_color : color()});
            }
        }
        gfx::Rect clip = test::no_clip();
        // The two corners are drawn independently, so the second may lie left of or above the
        // first.
        if (kind(random) < 3) clip = {{x(random), y(random)}, {x(random), y(random)}};
        scene.push_back({clip, std::move(mesh)});
    }
    // A long stroke of small triangles down the frame, as a band passes over most of it, with a
    // vertex that is not a number among them.
    gfx::Mesh stroke{test::white_texture, {}, {}};
    const Color32 ink = color();
    for (int t = 0; t < 150; ++t) {
        // At height 150 the tops run from -8 to about 156.9 in steps of about 1.11 rows. Each
        // triangle is 4.5 rows high, so neighbours overlap and many straddle a band boundary.
        const float top = static_cast<float>(t) * (height + 16.0f) / 150.0f - 8.0f;
        const float left = x(random);
        for (const Vec2 corner :
             {Vec2{left, top}, Vec2{left + 9.0f, top + 1.0f}, Vec2{left + 2.0f, top + 4.5f}}) {
            stroke.indices.push_back(static_cast<uint32_t>(stroke.vertices.size()));
            stroke.vertices.push_back({corner, {0.25f, 0.5f}, ink});
        }
    }
    // Vertex 200 is the last corner of triangle 66, well inside the 450 vertices of the stroke.
    stroke.vertices[200].pos.y = std::numeric_limits<float>::quiet_NaN();
    scene.push_back({test::no_clip(), std::move(stroke)});
    return scene;
}

TextureStore random_store(std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<Color32> texels(13 * 7);
    for (Color32& t : texels) {
        const auto a = static_cast<uint8_t>(byte(random));
        t = {static_cast<uint8_t>(byte(random) * a / 255),
             static_cast<uint8_t>(byte(random) * a / 255),
             static_cast<uint8_t>(byte(random) * a / 255), a};
    }
    TextureStore store = test::white_store();
    store.emplace(gfx::TextureId::user(1),
                  SoftTexture::from_image(13, 7, texels, WrapMode::mirrored_repeat, true));
    return store;
}

// The bytes are independent, so a channel may exceed its pixel's alpha; the comparisons need only
// the same start for each drawing.
Frame random_frame(std::mt19937& random, uint32_t width, uint32_t height) {
    Frame frame(width, height);
    std::uniform_int_distribution<int> byte(0, 255);
    for (uint8_t& b : frame.bytes)
        b = static_cast<uint8_t>(byte(random));
    return frame;
}

TEST(RasteriseBands, BandsOfAnyHeightDrawWhatOneBandDraws) {
    std::mt19937 random(2024);
    const TextureStore store = random_store(random);
    for (int round = 0; round < 4; ++round) {
        const std::vector<gfx::ClippedPrimitive> scene = random_scene(random, 61, 150);
        const Frame start = random_frame(random, 61, 150);
        Frame whole = start;
        whole.draw(scene, store);
        // Without a visible change, the comparisons below would also pass for a rasteriser that
        // draws nothing.
        ASSERT_NE(whole.bytes, start.bytes);

        // Of 150 rows, 16 leaves a last band of 6 rows, 17 one of 14 and 149 one of a single row,
        // while 1 and 5 divide evenly.
        for (const uint32_t rows : {1u, 5u, 16u, 17u, 149u}) {
            Frame cut = start;
            const std::size_t stride = std::size_t{cut.width} * 4;
            for (uint32_t top = 0; top < cut.height; top += rows) {
                const uint32_t n = std::min(rows, cut.height - top);
                // The span starts at the band's own first row, so `top` has to say where in the
                // frame that row lies.
                rasterise_band(scene, store, std::span(cut.bytes).subspan(top * stride, n * stride),
                               top, cut.width);
            }
            ASSERT_EQ(cut.bytes, whole.bytes) << "bands of " << rows << " rows, round " << round;
        }
        Frame threaded = start;
        rasterise_in_bands(scene, store, threaded.bytes, threaded.width, threaded.height);
        ASSERT_EQ(threaded.bytes, whole.bytes) << "round " << round;
    }
}

// Whether the centre of pixel (x, y) is inside the triangle, testing every edge there.
bool centre_inside(const std::array<Vec2, 3>& v, int x, int y) {
    const float x0 = v[0].x, y0 = v[0].y, x1 = v[1].x, y1 = v[1].y, x2 = v[2].x, y2 = v[2].y;
    // Twice the signed area. A negative value means the other winding, and swapping two corners
    // makes the inside positive for all three edges.
    const float area = ((x1 - x0) * y2 - (y1 - y0) * x2) - (y0 * (x1 - x0) - x0 * (y1 - y0));
    const std::array<Vec2, 3> abc =
        area < 0 ? std::array<Vec2, 3>{v[0], v[2], v[1]} : std::array<Vec2, 3>{v[0], v[1], v[2]};
    const float xc = x + 0.5f, yc = y + 0.5f;
    for (int k = 0; k < 3; ++k) {
        const Vec2 p = abc[k], q = abc[(k + 1) % 3];
        // The cross product of the edge with the vector from p to the centre. From (0, 0) to (8,
        // 0), the centre (0.5, 0.5) gives 8 * 0.5 = 4, which is inside.
        const float e =
            ((-(q.y - p.y) * xc) + ((q.x - p.x) * yc)) + -(p.y * (q.x - p.x) - p.x * (q.y - p.y));
        // A centre exactly on an edge counts only if the edge runs down the screen, or is level
        // and runs left. Two triangles on either side of a shared edge run along it in opposite
        // directions, so just one of them takes the pixel.
        const bool tie = q.y > p.y || (q.y == p.y && q.x < p.x);
        if (!(e > 0 || (e == 0 && tie))) return false;
    }
    return true;
}

TEST(RasteriseBands, RowSpansCoverExactlyThePixelsWhoseCentresAreInside) {
    // Positions on a 1/16 grid keep the edge functions exact, so every pixel can be tested
    // against the spans, the wide inside search included.
    std::mt19937 random(99);
    const TextureStore store = test::white_store();
    // In steps of 1/16, differences reach 1920 and coordinates 1600, so four products sum to at
    // most about 12.3 million, below the 2^24 up to which a float holds every integer.
    std::uniform_real_distribution<float> coordinate(-20.0f, 100.0f);
    for (int round = 0; round < 400; ++round) {
        std::array<Vec2, 3> v;
        for (Vec2& p : v) {
            p = {std::round(coordinate(random) * 16) / 16,
                 std::round(coordinate(random) * 16) / 16};
        }
        if (round % 5 == 0) v[1].y = v[0].y;  // a horizontal edge
        if (round % 7 == 0) v[2].x = v[1].x;  // a vertical edge
        Frame frame(80, 70);
        const std::vector<gfx::ClippedPrimitive> primitives{
            test::triangle(v[0], v[1], v[2], gfx::white)};
        frame.draw(primitives, store);
        for (int y = 0; y < 70; ++y) {
            for (int x = 0; x < 80; ++x) {
                ASSERT_EQ(frame.at(x, y) == gfx::white, centre_inside(v, x, y))
                    << "round " << round << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(RasteriseBands, AFaultInABandReachesTheCaller) {
    const TextureStore store = test::white_store();
    Frame frame(8, 200);
    // Index 2 is one past the two vertices. The exception has to come out of the call itself, even
    // if a worker thread meets it.
    const std::vector<gfx::ClippedPrimitive> bad{test::mesh(
        {test::vertex(0, 190, gfx::white), test::vertex(8, 190, gfx::white)}, {0, 1, 2})};
    EXPECT_THROW(rasterise_in_bands(bad, store, frame.bytes, 8, 200), std::out_of_range);
    // The same in a long mesh whose other triangles all lie below the frame.
    std::vector<gfx::Vertex> below;
    std::vector<uint32_t> indices;
    for (uint32_t i = 0; i < 300; ++i) {
        below.push_back(test::vertex(static_cast<float>(i % 8), 500.0f + i, gfx::white));
        // Index 300 is one past the last vertex and sits in the middle of triangle 83, so skipping
        // triangles by position must not skip the index check.
        indices.push_back(i == 250 ? 300 : i);
    }
    const std::vector<gfx::ClippedPrimitive> long_bad{test::mesh(below, indices)};
    EXPECT_THROW(rasterise_in_bands(long_bad, store, frame.bytes, 8, 200), std::out_of_range);

    const std::vector<gfx::ClippedPrimitive> fine{
        test::triangle({0, 0}, {8, 0}, {0, 8}, gfx::white)};
    // The buffer holds 200 rows, 6400 bytes, and 199 rows need 6368: a buffer that is too large is
    // refused too.
    EXPECT_THROW(rasterise_in_bands(fine, store, frame.bytes, 8, 199), std::invalid_argument);
    // Three rows of 32 bytes and one pixel more, which is not a whole number of rows.
    std::vector<uint8_t> ragged(8 * 4 * 3 + 4);
    EXPECT_THROW(rasterise_band(fine, store, ragged, 0, 8), std::invalid_argument);
}

TEST(RasteriseBands, FramesWithoutPixelsDrawNothing) {
    const TextureStore store = test::white_store();
    const std::vector<gfx::ClippedPrimitive> scene{
        test::triangle({0, 0}, {8, 0}, {0, 8}, gfx::white)};
    std::vector<uint8_t> none;
    EXPECT_NO_THROW(rasterise_in_bands(scene, store, none, 0, 10));
    EXPECT_NO_THROW(rasterise_in_bands(scene, store, none, 10, 0));
    // At width 0 a row has no bytes, so the number of rows cannot be found by dividing the
    // buffer's size by the row's.
    EXPECT_NO_THROW(rasterise_band(scene, store, none, 0, 0));
}

}  // namespace
}  // namespace tav
