#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "raster/rasterise.h"
#include "tests/raster/raster_scene.h"
#include "tests/raster/reference_raster.h"

namespace tav {
namespace {

using gfx::Color32;
using test::Frame;

constexpr uint32_t frame_width = 48;
constexpr uint32_t frame_height = 40;

struct TextureCase {
    gfx::TextureId id;
    uint32_t width, height;
    WrapMode wrap;
    bool mipmapped;
    bool opaque;
    bool clear_left_half = false;
};

// Textures of several sizes (two of the frame's own size), wrap modes and alphas; one is clear on
// its left half, as pictures and vector art are around their subject, and the last one has
// texels with zero channels.
const TextureCase texture_cases[] = {
    {gfx::TextureId::user(1), 13, 7, WrapMode::mirrored_repeat, true, false},
    {gfx::TextureId::user(2), 16, 12, WrapMode::repeat, true, false},
    {gfx::TextureId::user(3), frame_width, frame_height, WrapMode::clamp, true, true},
    {gfx::TextureId::user(4), frame_width, frame_height, WrapMode::clamp, false, false},
    {gfx::TextureId::user(5), 24, 20, WrapMode::repeat, true, true},
    {gfx::TextureId::user(7), 22, 15, WrapMode::clamp, true, false, true},
    {gfx::TextureId::user(6), 4, 4, WrapMode::clamp, false, false},
};
constexpr gfx::TextureId primaries = gfx::TextureId::user(6);

Color32 premultiplied(std::mt19937& random, uint8_t alpha) {
    std::uniform_int_distribution<int> byte(0, 255);
    const auto part = [&] { return static_cast<uint8_t>(byte(random) * alpha / 255); };
    return {part(), part(), part(), alpha};
}

TextureStore reference_store(std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    TextureStore store = test::white_store();
    for (const TextureCase& c : texture_cases) {
        std::vector<Color32> texels(c.width * c.height);
        for (Color32& t : texels)
            t = premultiplied(random, c.opaque ? 255 : static_cast<uint8_t>(byte(random)));
        if (c.clear_left_half) {
            for (std::size_t i = 0; i < texels.size(); ++i)
                if (i % c.width < c.width / 2) texels[i] = {};
        }
        if (c.id == primaries) {
            texels = {{200, 0, 0, 255}, {0, 0, 0, 0},    {0, 90, 0, 128},    {0, 0, 7, 9},
                      {0, 0, 0, 255},   {40, 40, 0, 40}, {255, 255, 0, 255}, {0, 0, 0, 1},
                      {12, 0, 0, 0},    {0, 0, 0, 0},    {9, 0, 9, 200},     {0, 255, 0, 255},
                      {1, 1, 1, 1},     {0, 30, 30, 30}, {200, 0, 0, 255},   {0, 0, 0, 0}};
        }
        store.emplace(c.id,
                      SoftTexture::from_image(c.width, c.height, texels, c.wrap, c.mipmapped));
    }
    return store;
}

float pick(std::mt19937& random, std::initializer_list<float> choices) {
    std::uniform_int_distribution<std::size_t> index(0, choices.size() - 1);
    return *(choices.begin() + index(random));
}

// A texture drawn on an axis-aligned rectangle at, near, or off its own size, at whole, half or
// slightly shifted pixel positions, white or tinted: what a picture or a paper background is.
gfx::ClippedPrimitive image_quad(std::mt19937& random) {
    std::uniform_int_distribution<std::size_t> which(0, std::size(texture_cases) - 1);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_real_distribution<float> anywhere(-6.0f, 6.0f);
    const TextureCase& texture = texture_cases[which(random)];
    const float shift = pick(random, {0.0f, 0.0f, 0.5f, 1.0f / 512, -1.0f / 512, 1.0f / 256,
                                      -1.0f / 256, 1.0f / 128, 0.001f, 0.3f});
    const float x0 = std::round(anywhere(random)) + shift;
    const float y0 = std::round(anywhere(random)) + (kind(random) < 5 ? shift : 0.0f);
    const float scale = kind(random) < 7 ? 1.0f : pick(random, {2.0f, 0.5f, 1.5f, 0.999f});
    const float x1 = x0 + texture.width * scale;
    const float y1 = y0 + texture.height * scale;
    const float u0 = kind(random) < 7 ? 0.0f : pick(random, {1.0f, -2.0f}) / texture.width;
    const float v0 = kind(random) < 7 ? 0.0f : pick(random, {1.0f, 3.0f}) / texture.height;
    const float extent = kind(random) < 8 ? 1.0f : 2.0f;
    // A shear by whole texels, so that a row of pixels steps down the texel rows too.
    const float shear = kind(random) < 7 ? 0.0f
                                         : pick(random, {1.0f, -1.0f, 2.0f}) * texture.width /
                                               static_cast<float>(texture.height);
    Color32 tint = gfx::white;
    if (kind(random) >= 6) {
        std::uniform_int_distribution<int> byte(0, 255);
        tint = premultiplied(random, kind(random) < 5 ? 255 : static_cast<uint8_t>(byte(random)));
    }
    std::vector<gfx::Vertex> corners{test::vertex(x0, y0, tint, u0, v0),
                                     test::vertex(x1, y0, tint, u0 + extent, v0 + shear),
                                     test::vertex(x1, y1, tint, u0 + extent, v0 + extent + shear),
                                     test::vertex(x0, y1, tint, u0, v0 + extent)};
    std::vector<uint32_t> indices = kind(random) < 5 ? std::vector<uint32_t>{0, 1, 2, 0, 2, 3}
                                                     : std::vector<uint32_t>{0, 1, 3, 1, 2, 3};
    if (kind(random) < 3) std::swap(indices[1], indices[2]);  // the other winding
    return test::mesh(std::move(corners), std::move(indices), texture.id);
}

// Triangles between two rectangles whose colours keep some channels at zero, on the white
// texture or on one texel of a texture with zero channels: what a vignette is.
gfx::ClippedPrimitive shading_ring(std::mt19937& random) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_real_distribution<float> inset(2.0f, 20.0f);
    const uint32_t zero_channels = static_cast<uint32_t>(byte(random)) & 15;
    const auto color = [&] {
        Color32 c = premultiplied(random, static_cast<uint8_t>(byte(random)));
        if (zero_channels & 1) c.r = 0;
        if (zero_channels & 2) c.g = 0;
        if (zero_channels & 4) c.b = 0;
        if (zero_channels & 8) c.a = 0;
        return c;
    };
    const bool textured = kind(random) < 5;
    std::uniform_real_distribution<float> uv(-0.2f, 1.2f);
    const Vec2 one_uv = textured ? Vec2{uv(random), uv(random)} : Vec2{};
    const bool varying_uv = textured && kind(random) < 3;
    const float w = frame_width, h = frame_height;
    const float ix = inset(random), iy = inset(random);
    const Vec2 outer[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    const Vec2 inner[4] = {{ix, iy}, {w - ix, iy}, {w - ix, h - iy}, {ix, h - iy}};
    const Color32 dark = color();
    const Color32 light = kind(random) < 5 ? Color32{} : color();
    gfx::Mesh mesh{textured ? primaries : test::white_texture, {}, {}};
    for (int k = 0; k < 4; ++k) {
        const Vec2 at_outer = varying_uv ? Vec2{uv(random), uv(random)} : one_uv;
        const Vec2 at_inner = varying_uv ? Vec2{uv(random), uv(random)} : one_uv;
        mesh.vertices.push_back({outer[k], at_outer, kind(random) < 8 ? dark : color()});
        mesh.vertices.push_back({inner[k], at_inner, light});
    }
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t next = (k + 1) % 4;
        mesh.indices.insert(mesh.indices.end(),
                            {2 * k, 2 * next, 2 * k + 1, 2 * next, 2 * next + 1, 2 * k + 1});
    }
    return {test::no_clip(), std::move(mesh)};
}

// Random triangles of any kind on any texture, now and then clipped.
gfx::ClippedPrimitive loose_triangles(std::mt19937& random) {
    std::uniform_real_distribution<float> x(-8.0f, frame_width + 8.0f);
    std::uniform_real_distribution<float> y(-8.0f, frame_height + 8.0f);
    std::uniform_real_distribution<float> uv(-1.5f, 2.5f);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<std::size_t> which(0, std::size(texture_cases));
    const std::size_t t = which(random);
    gfx::Mesh mesh{
        t == std::size(texture_cases) ? test::white_texture : texture_cases[t].id, {}, {}};
    const auto color = [&] {
        return premultiplied(random, kind(random) < 4 ? 255 : static_cast<uint8_t>(byte(random)));
    };
    const Color32 one_color = kind(random) < 3 ? gfx::white : color();
    const bool uniform_color = kind(random) < 5;
    const bool uniform_coords = kind(random) < 3;
    for (int i = 0; i < 9; ++i) {
        mesh.indices.push_back(static_cast<uint32_t>(mesh.vertices.size()));
        mesh.vertices.push_back({{x(random), y(random)},
                                 uniform_coords ? Vec2{0.25f, 0.5f} : Vec2{uv(random), uv(random)},
                                 uniform_color ? one_color : color()});
    }
    if (!uniform_coords && kind(random) < 2) {
        // Coordinates beyond the sampler's range or not numbers at all.
        mesh.vertices[std::uniform_int_distribution<std::size_t>(0, 8)(random)].uv.x =
            pick(random, {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -1e30f, 3e5f});
    }
    gfx::Rect clip = test::no_clip();
    if (kind(random) < 3) clip = {{x(random), y(random)}, {x(random), y(random)}};
    return {clip, std::move(mesh)};
}

TEST(RasteriseReference, RandomScenesMatchTheRulesByteForByte) {
    std::mt19937 random(4104);
    const TextureStore store = reference_store(random);
    std::uniform_int_distribution<int> part(0, 2);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 3000; ++round) {
        std::vector<gfx::ClippedPrimitive> scene;
        for (int i = 0; i < 3; ++i) {
            switch (part(random)) {
                case 0:
                    scene.push_back(image_quad(random));
                    break;
                case 1:
                    scene.push_back(shading_ring(random));
                    break;
                default:
                    scene.push_back(loose_triangles(random));
            }
        }
        Frame start(frame_width, frame_height);
        for (uint8_t& b : start.bytes)
            b = static_cast<uint8_t>(byte(random));
        Frame expected = start;
        test::reference_rasterise(scene, store, expected.bytes, frame_width, frame_height);
        Frame one_band = start;
        one_band.draw(scene, store);
        ASSERT_EQ(one_band.bytes, expected.bytes) << "round " << round;
        for (const PixelLanes lanes : test::drawable_lanes()) {
            Frame on_lanes = start;
            on_lanes.draw_on(lanes, scene, store);
            ASSERT_EQ(on_lanes.bytes, expected.bytes)
                << "round " << round << " on " << test::lanes_name(lanes);
        }
        Frame bands = start;
        rasterise_in_bands(scene, store, bands.bytes, frame_width, frame_height);
        ASSERT_EQ(bands.bytes, expected.bytes) << "round " << round;
    }
}

// A grid of quads over the frame, each split along one diagonal or the other, its inner corners
// moved: onto pixel centres or a float step beside one, near whole pixels, or anywhere. Its outer
// corners stay on the rectangle (0.5, 0.5)-(w - 0.5, h - 0.5). Every vertex counts its draws in red
// (alpha 0), or the mesh is shaded and textured.
gfx::ClippedPrimitive moved_grid(std::mt19937& random, bool counting) {
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> cells(2, 7);
    // At most a fifth of a cell either way keeps every quad convex, so both diagonals split it.
    std::uniform_real_distribution<float> jitter(-0.2f, 0.2f);
    std::uniform_real_distribution<float> uv(-0.5f, 1.5f);
    std::uniform_int_distribution<int> byte(0, 255);
    const int columns = cells(random);
    const int rows = cells(random);
    const float cell_w = (frame_width - 1.0f) / static_cast<float>(columns);
    const float cell_h = (frame_height - 1.0f) / static_cast<float>(rows);
    const auto moved = [&](float at, float cell) {
        switch (kind(random)) {
            case 0:
                return std::floor(at) + 0.5f;
            case 1:
                return std::round(at * 256.0f) / 256.0f;
            case 2:  // a float step off a centre: 2^-21 to 2^-18 pixel on this frame
                return std::nextafter(std::floor(at) + 0.5f, pick(random, {0.0f, 100.0f}));
            case 3:
                return std::floor(at) + pick(random, {1e-4f, -1e-4f, 0.5f + 3e-8f, 1e-30f});
            default:
                return at + jitter(random) * cell;
        }
    };
    gfx::Mesh mesh{counting ? test::white_texture : texture_cases[1].id, {}, {}};
    for (int j = 0; j <= rows; ++j) {
        for (int i = 0; i <= columns; ++i) {
            float x = 0.5f + cell_w * static_cast<float>(i);
            float y = 0.5f + cell_h * static_cast<float>(j);
            if (i > 0 && i < columns) x = moved(x, cell_w);
            if (j > 0 && j < rows) y = moved(y, cell_h);
            const Color32 color =
                counting ? Color32{1, 0, 0, 0}
                         : premultiplied(random, kind(random) < 5 ? 255 : uint8_t(byte(random)));
            mesh.vertices.push_back({{x, y}, {uv(random), uv(random)}, color});
        }
    }
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i) {
            const auto at = [&](int di, int dj) {
                return static_cast<uint32_t>((j + dj) * (columns + 1) + i + di);
            };
            const bool other = kind(random) < 5;
            const std::array<uint32_t, 6> two =
                other ? std::array<uint32_t, 6>{at(0, 0), at(1, 0), at(1, 1),
                                                at(0, 0), at(1, 1), at(0, 1)}
                      : std::array<uint32_t, 6>{at(1, 0), at(1, 1), at(0, 1),
                                                at(1, 0), at(0, 1), at(0, 0)};
            mesh.indices.insert(mesh.indices.end(), two.begin(), two.end());
            if (kind(random) < 3) {  // the other winding
                std::swap(mesh.indices[mesh.indices.size() - 1],
                          mesh.indices[mesh.indices.size() - 2]);
            }
        }
    }
    return {test::no_clip(), std::move(mesh)};
}

TEST(RasteriseReference, MovedGridsCoverEachPixelOnceAndMatchTheRules) {
    std::mt19937 random(1024);
    const TextureStore store = reference_store(random);
    for (int round = 0; round < 600; ++round) {
        const bool counting = round % 2 == 0;
        const std::vector<gfx::ClippedPrimitive> scene{moved_grid(random, counting)};
        Frame expected(frame_width, frame_height);
        test::reference_rasterise(scene, store, expected.bytes, frame_width, frame_height);
        Frame drawn(frame_width, frame_height);
        drawn.draw(scene, store);
        ASSERT_EQ(drawn.bytes, expected.bytes) << "round " << round;
        for (const PixelLanes lanes : test::drawable_lanes()) {
            Frame on_lanes(frame_width, frame_height);
            on_lanes.draw_on(lanes, scene, store);
            ASSERT_EQ(on_lanes.bytes, expected.bytes)
                << "round " << round << " on " << test::lanes_name(lanes);
        }
        Frame bands(frame_width, frame_height);
        rasterise_in_bands(scene, store, bands.bytes, frame_width, frame_height);
        ASSERT_EQ(bands.bytes, expected.bytes) << "round " << round;
        if (!counting) continue;
        // The centres within the outer rectangle, and those on its bottom and right sides: all
        // but the top row and the left column.
        for (uint32_t y = 0; y < frame_height; ++y) {
            for (uint32_t x = 0; x < frame_width; ++x) {
                const bool within = x > 0 && y > 0;
                ASSERT_EQ(drawn.at(x, y).r, within ? 1 : 0)
                    << "round " << round << " at " << x << "," << y;
            }
        }
    }
}

TEST(RasteriseReference, FarHugeAndHalfwayCornersMatchTheRules) {
    // Corners beyond 2^24 pixels keep their place; the triangles still reach the frame, shaded
    // and counted alike by both. Corners near the top left may lie halfway between two steps of
    // the grid (odd multiples of 2^-25), or between them.
    std::mt19937 random(2097152);
    const TextureStore store = reference_store(random);
    std::uniform_real_distribution<float> inside(-4.0f, frame_width + 4.0f);
    std::uniform_int_distribution<int> byte(0, 255);
    constexpr float half_step = 1.0f / (1 << 25);
    for (int round = 0; round < 3000; ++round) {
        gfx::Mesh mesh{test::white_texture, {}, {}};
        for (int i = 0; i < 3; ++i) {
            const float far = pick(random, {1e5f, -1e5f, 3e6f, -3e6f, 16777216.0f, -16777214.0f,
                                            2e7f, 1e12f, -1e12f, 4e18f});
            const float near = pick(random, {half_step, -half_step, 3 * half_step, -5 * half_step,
                                             half_step / 3, 0.5f - half_step, 0.5f, 1e-30f});
            Vec2 p{inside(random), inside(random)};
            if (byte(random) < 128) (byte(random) < 128 ? p.x : p.y) = far;
            if (byte(random) < 40) p = {far, pick(random, {1e5f, -3e6f, 1e12f, 20.0f})};
            if (round % 3 == 0) p = {near, byte(random) < 128 ? near : inside(random)};
            mesh.indices.push_back(static_cast<uint32_t>(mesh.vertices.size()));
            mesh.vertices.push_back(
                {p, {}, premultiplied(random, byte(random) < 128 ? 255 : uint8_t(byte(random)))});
        }
        const std::vector<gfx::ClippedPrimitive> scene{{test::no_clip(), std::move(mesh)}};
        Frame expected(frame_width, frame_height, {10, 20, 30, 40});
        Frame drawn = expected;
        test::reference_rasterise(scene, store, expected.bytes, frame_width, frame_height);
        drawn.draw(scene, store);
        ASSERT_EQ(drawn.bytes, expected.bytes) << "round " << round;
    }
}

// Draws the scene as one band on each of the lanes and in bands, checking each against the
// reference from the same start; returns the one-band drawing.
Frame drawn_as_the_reference(std::span<const gfx::ClippedPrimitive> scene,
                             const TextureStore& store, const Frame& start, int round) {
    Frame expected = start;
    test::reference_rasterise(scene, store, expected.bytes, start.width, start.height);
    Frame drawn = start;
    drawn.draw(scene, store);
    EXPECT_EQ(drawn.bytes, expected.bytes) << "round " << round;
    for (const PixelLanes lanes : test::drawable_lanes()) {
        Frame on_lanes = start;
        on_lanes.draw_on(lanes, scene, store);
        EXPECT_EQ(on_lanes.bytes, expected.bytes)
            << "round " << round << " on " << test::lanes_name(lanes);
    }
    Frame bands = start;
    rasterise_in_bands(scene, store, bands.bytes, start.width, start.height);
    EXPECT_EQ(bands.bytes, expected.bytes) << "round " << round;
    return drawn;
}

TEST(RasteriseReference, TrianglesReachingFarOffDrawWhatTheyCover) {
    // Each triangle has a corner far off; `outside` is a pixel it does not cover, `inside` one it
    // does, both within a few hundredths of a pixel of an edge through the far corner.
    struct Case {
        const char* name;
        Vec2 a, b, c;
        std::array<int, 2> outside, inside;
    };
    const Case cases[] = {
        // The edge from (0, 1) to the far corner passes (5.5, 2.83).
        {"tens of millions", {0, 1}, {3e7f, 1e7f + 1}, {0, -40}, {5, 3}, {5, 2}},
        {"a million millions", {0, 1}, {3e12f, 1e12f}, {0, -40}, {5, 3}, {5, 2}},
        // The edge from (40, 24.5) to the far corner passes (5.5, 13).
        {"the other way", {40, 24.5f}, {-3e9f, -1e9f}, {40, 60}, {5, 12}, {5, 13}},
        // A sliver along rows 20 and 21 between two far corners, 2 pixels high at the frame.
        {"a sliver", {-1e9f, 20.25f}, {3e7f, 20.25f}, {3e7f, 22.25f}, {5, 22}, {5, 21}},
        {"a level edge between far corners",
         {-1e12f, 20.25f},
         {1e12f, 20.25f},
         {1e12f, 1e12f},
         {5, 19},
         {5, 20}},
    };
    const TextureStore store = test::white_store();
    const Color32 background{17, 17, 17, 17};
    const Color32 ink{90, 30, 20, 204};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool flipped : {false, true}) {
            const std::vector<gfx::ClippedPrimitive> scene{
                flipped ? test::triangle(c.a, c.c, c.b, ink) : test::triangle(c.a, c.b, c.c, ink)};
            const Frame drawn = drawn_as_the_reference(scene, store, Frame(40, 40, background), 0);
            EXPECT_EQ(drawn.at(c.outside[0], c.outside[1]), background);
            EXPECT_NE(drawn.at(c.inside[0], c.inside[1]), background);
        }
    }
}

// A corner far off, in any direction, at 1e7 to 1e18 pixels.
Vec2 far_corner(std::mt19937& random) {
    std::uniform_real_distribution<float> angle(0.0f, 6.2831853f);
    const float distance = pick(random, {2e7f, 3e8f, 1e9f, 7e9f, 1e12f, 1e15f, 1e18f});
    const float a = angle(random);
    return {20.0f + distance * std::cos(a), 20.0f + distance * std::sin(a)};
}

TEST(RasteriseReference, RandomScenesWithFarCornersMatchTheRules) {
    std::mt19937 random(40);
    std::uniform_real_distribution<float> near(-8.0f, 48.0f);
    std::uniform_real_distribution<float> across(-3.0f, 3.0f);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> byte(0, 255);
    const TextureStore store = reference_store(random);
    for (int round = 0; round < 400; ++round) {
        std::vector<gfx::ClippedPrimitive> scene;
        for (int i = 0; i < 3; ++i) {
            std::array<Vec2, 3> p{};
            if (kind(random) < 3) {
                // A long sliver through the frame: two far corners opposite each other, the third
                // beside one of them.
                const Vec2 far = far_corner(random);
                const Vec2 at{near(random), near(random)};
                const float thinness = pick(random, {1e-9f, 1e-7f, 1e-5f});
                p = {far, Vec2{2 * at.x - far.x, 2 * at.y - far.y},
                     Vec2{far.x + across(random) * (far.y - at.y) * thinness,
                          far.y + across(random) * (at.x - far.x) * thinness}};
            } else {
                for (Vec2& corner : p)
                    corner =
                        kind(random) < 5 ? far_corner(random) : Vec2{near(random), near(random)};
            }
            const uint8_t alpha = kind(random) < 4 ? 255 : static_cast<uint8_t>(byte(random));
            const bool shaded = kind(random) < 4;
            const Color32 one = premultiplied(random, alpha);
            gfx::Mesh mesh{
                kind(random) < 7 ? test::white_texture : texture_cases[1].id, {0, 1, 2}, {}};
            for (const Vec2 corner : p) {
                mesh.vertices.push_back({corner,
                                         {near(random) / 40, near(random) / 40},
                                         shaded ? premultiplied(random, alpha) : one});
            }
            scene.push_back({test::no_clip(), std::move(mesh)});
        }
        Frame start(40, 40, {17, 17, 17, 17});
        drawn_as_the_reference(scene, store, start, round);
        if (HasFailure()) return;
    }
}

// Meshes whose shared edges run between far corners or from the frame to far off, covering every
// pixel centre of the frame: strips between nearly level lines from x = -1e9 to 3e7, each line's
// ends in order so that no two cross, or a fan around a point of the frame out to 1e9 to 1e12
// pixels. Every vertex counts its draws in red (alpha 0).
gfx::ClippedPrimitive far_mesh(std::mt19937& random, bool fan) {
    std::uniform_int_distribution<int> kind(0, 9);
    const Color32 count{1, 0, 0, 0};
    gfx::Mesh mesh{test::white_texture, {}, {}};
    const auto add = [&](uint32_t a, uint32_t b, uint32_t c) {
        if (kind(random) < 5) std::swap(b, c);  // either winding
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    };
    if (fan) {
        std::uniform_real_distribution<float> centre(0.0f, 40.0f);
        std::uniform_real_distribution<float> turn(0.05f, 1.2f);
        const float distance = pick(random, {1e9f, 3e10f, 1e12f});
        const float along = std::round(centre(random)) + 0.5f;
        mesh.vertices.push_back({kind(random) < 4
                                     ? Vec2{along, along}
                                     : Vec2{centre(random), std::round(centre(random)) + 0.5f},
                                 {},
                                 count});
        const Vec2 middle = mesh.vertices[0].pos;
        // Random turns of at most 1.2, and now and then the directions of the axes and diagonals,
        // which put the edges from a pixel centre through pixel centres.
        struct Direction {
            float angle;
            bool straight;
            auto operator<=>(const Direction&) const = default;
        };
        std::vector<Direction> directions{{turn(random), false}};
        const float start = directions[0].angle;
        constexpr float full_turn = 6.2831853f;
        while (directions.back().angle + 1.25f < start + full_turn)
            directions.push_back({directions.back().angle + turn(random), false});
        for (int k = 0; k < 8; ++k) {
            const float angle = 0.78539816f * static_cast<float>(k);
            if (kind(random) < 3)
                directions.push_back({angle < start ? angle + full_turn : angle, true});
        }
        std::ranges::sort(directions);
        for (const Direction& d : directions) {
            const float dx = d.straight ? std::round(std::cos(d.angle)) : std::cos(d.angle);
            const float dy = d.straight ? std::round(std::sin(d.angle)) : std::sin(d.angle);
            mesh.vertices.push_back(
                {{middle.x + distance * dx, middle.y + distance * dy}, {}, count});
        }
        const auto ring = static_cast<uint32_t>(mesh.vertices.size() - 1);
        for (uint32_t i = 1; i <= ring; ++i)
            add(0, i, i % ring + 1);
        return {test::no_clip(), std::move(mesh)};
    }
    std::uniform_real_distribution<float> left(-3000.0f, 3000.0f);
    std::uniform_real_distribution<float> right(-20.0f, 60.0f);
    std::vector<float> a(6), b(6);
    for (float& y : a)
        y = left(random);
    for (float& y : b)
        y = kind(random) < 3 ? std::round(right(random)) + 0.5f : right(random);
    std::ranges::sort(a);
    std::ranges::sort(b);
    a.insert(a.begin(), -1e9f);
    b.insert(b.begin(), -1e9f);
    a.push_back(1e9f);
    b.push_back(1e9f);
    for (std::size_t j = 0; j < a.size(); ++j) {
        mesh.vertices.push_back({{-1e9f, a[j]}, {}, count});
        mesh.vertices.push_back({{3e7f, b[j]}, {}, count});
    }
    for (uint32_t j = 0; j + 1 < a.size(); ++j) {
        const uint32_t l0 = 2 * j, r0 = 2 * j + 1, l1 = 2 * j + 2, r1 = 2 * j + 3;
        if (kind(random) < 5) {
            add(l0, r0, r1);
            add(l0, r1, l1);
        } else {
            add(l0, r0, l1);
            add(r0, r1, l1);
        }
    }
    return {test::no_clip(), std::move(mesh)};
}

TEST(RasteriseReference, FarMeshesCoverEachPixelOnce) {
    std::mt19937 random(1e9);
    const TextureStore store = test::white_store();
    for (int round = 0; round < 300; ++round) {
        const std::vector<gfx::ClippedPrimitive> scene{far_mesh(random, round % 2 == 0)};
        const Frame drawn = drawn_as_the_reference(scene, store, Frame(40, 40), round);
        for (uint32_t y = 0; y < 40; ++y) {
            for (uint32_t x = 0; x < 40; ++x)
                ASSERT_EQ(drawn.at(x, y).r, 1) << "round " << round << " at " << x << "," << y;
        }
        if (HasFailure()) return;
    }
}

TEST(RasteriseReference, AHalfwayCornerRoundsToTheEvenStep) {
    // (5 x 2^-25, 0) lies halfway between the steps 2 and 3 of the grid and goes to 2. Step 3
    // would put the edge from it to (1.5 - 3 x 2^-23, 1.5) through the centre of pixel (0, 0),
    // which would go to the triangle below the edge, whose edge goes down the screen; step 2
    // puts the edge just left of the centre, and the pixel in the triangle above it.
    const TextureStore store = test::white_store();
    const Vec2 halfway{5.0f / (1 << 25), 0.0f};
    const Vec2 far_end{1.5f - 3.0f / (1 << 23), 1.5f};
    const std::vector<gfx::ClippedPrimitive> above{
        test::triangle(halfway, {2.0f, 0.0f}, far_end, {1, 0, 0, 0})};
    const std::vector<gfx::ClippedPrimitive> below{
        test::triangle(halfway, far_end, {0.0f, 2.0f}, {1, 0, 0, 0})};
    for (const auto* scene : {&above, &below}) {
        Frame expected(4, 4);
        test::reference_rasterise(*scene, store, expected.bytes, 4, 4);
        Frame drawn(4, 4);
        drawn.draw(*scene, store);
        EXPECT_EQ(drawn.bytes, expected.bytes);
        EXPECT_EQ(drawn.at(0, 0).r, scene == &above ? 1 : 0);
    }
}

TEST(RasteriseReference, EveryTexelValueShownAtItsOwnSizeMatchesTheRules) {
    // Each channel of the 256 x 4 texture takes every byte value, opaque and not, so a white
    // picture drawn texel for texel passes each value through the same per-pixel rule.
    struct Case {
        float x0, y0;
        Color32 tint;
    };
    const Case cases[] = {
        {0.0f, 0.0f, gfx::white},           {0.5f, 0.0f, gfx::white},
        {0.0f, 1.0f / 512, gfx::white},     {-3.0f, 1.0f, gfx::white},
        {0.0f, 0.0f, {255, 255, 255, 254}}, {0.0f, 0.0f, {128, 255, 64, 255}},
    };
    std::vector<Color32> texels;
    for (int row = 0; row < 4; ++row) {
        for (int v = 0; v < 256; ++v) {
            const auto b = static_cast<uint8_t>(v);
            const auto flipped = static_cast<uint8_t>(255 - v);
            texels.push_back(row == 0   ? Color32{b, flipped, b, 255}
                             : row == 1 ? Color32{flipped, b, 0, 255}
                             : row == 2 ? Color32{b, b, b, b}
                                        : Color32{0, b, flipped, flipped});
        }
    }
    TextureStore store;
    store.emplace(test::white_texture,
                  SoftTexture::from_image(256, 4, texels, WrapMode::clamp, true));
    for (const Case& c : cases) {
        const std::vector<gfx::ClippedPrimitive> scene{
            test::quad(c.x0, c.y0, c.x0 + 256, c.y0 + 4, c.tint, test::white_texture)};
        Frame expected(256, 4, {10, 20, 30, 40});
        Frame drawn = expected;
        test::reference_rasterise(scene, store, expected.bytes, 256, 4);
        drawn.draw(scene, store);
        ASSERT_EQ(drawn.bytes, expected.bytes) << c.x0 << "," << c.y0;
        for (const PixelLanes lanes : test::drawable_lanes()) {
            Frame on_lanes(256, 4, {10, 20, 30, 40});
            on_lanes.draw_on(lanes, scene, store);
            ASSERT_EQ(on_lanes.bytes, expected.bytes)
                << c.x0 << "," << c.y0 << " on " << test::lanes_name(lanes);
        }
        if (c.x0 == 0.0f && c.y0 == 0.0f && c.tint == gfx::white) {
            for (uint32_t x = 0; x < 256; ++x)
                EXPECT_EQ(drawn.at(x, 0), texels[x]) << x;
        }
    }
}

TEST(RasteriseReference, SamplesOnAndNearTexelCentresMatchTheRules) {
    // Positions at a texel's centre give it weight 65536; a shift under 1/256 of a texel may or
    // may not survive the rounding near 65536, and larger ones bring in the neighbours.
    std::mt19937 random(256);
    const TextureStore store = reference_store(random);
    std::uniform_int_distribution<int> index(-70, 70);
    for (const TextureCase& c : texture_cases) {
        const SoftTexture& texture = store.at(c.id);
        for (const float shift : {0.0f, 1.0f / 1024, -1.0f / 1024, 1.0f / 512, -1.0f / 512,
                                  1.0f / 256, -1.0f / 256, 1.0f / 128, 0.5f}) {
            for (int round = 0; round < 200; ++round) {
                const uint32_t level = round % 3;
                const TextureLevel& l =
                    texture.levels[std::min<std::size_t>(level, texture.levels.size() - 1)];
                const float u = (index(random) + 0.5f + shift) / static_cast<float>(l.width);
                const float v = (index(random) + 0.5f) / static_cast<float>(l.height);
                ASSERT_EQ(texture.sample(level, u, v), test::reference_sample(texture, level, u, v))
                    << c.width << "x" << c.height << " at " << u << "," << v;
                ASSERT_EQ(texture.sample(level, v, u), test::reference_sample(texture, level, v, u))
                    << c.width << "x" << c.height << " at " << v << "," << u;
            }
        }
        constexpr float inf = std::numeric_limits<float>::infinity();
        constexpr float nan = std::numeric_limits<float>::quiet_NaN();
        for (const float far : {nan, inf, -inf, 1e30f, -1e30f, 70000.0f}) {
            for (const float near : {0.0f, 0.37f, 1.0f}) {
                EXPECT_EQ(texture.sample(0, far, near),
                          test::reference_sample(texture, 0, far, near))
                    << far << "," << near;
                EXPECT_EQ(texture.sample(0, near, far),
                          test::reference_sample(texture, 0, near, far))
                    << near << "," << far;
            }
        }
    }
}

}  // namespace
}  // namespace tav
