/*
 * Checks the three stage pictures derived from a source picture: a white mask and a grey copy that
 * carry its opacity, and an ink sketch whose alpha comes from darkness and outlines.
 * make_stage_images is tested on pixels, first against values worked out by hand, then against
 * reference_stages, a plain calculation over whole grids. That reference relies on edge_strength,
 * which therefore has cases of its own. build_stage_images is tested by its effects: the entries
 * in the board's texture table, and the uploads and frees that the store hands over through
 * take_delta.
 */
#include "board/stage_images.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "tests/board/picture_fixtures.h"

namespace tav {
namespace {

using Rgba = std::array<uint8_t, 4>;

// The suffixes of the stage keys, in the order in which the stages are registered after the
// picture.
constexpr const char* stage_names[] = {"mask", "sketch", "gray"};

gfx::RgbaImage solid(uint32_t width, uint32_t height, Rgba colour) {
    gfx::RgbaImage image{width, height, {}};
    image.bytes.reserve(std::size_t{width} * height * 4);
    for (std::size_t i = 0; i < std::size_t{width} * height; ++i)
        image.bytes.insert(image.bytes.end(), colour.begin(), colour.end());
    return image;
}

// Reads four channels, row after row from the top. The coordinates must lie inside the picture, as
// nothing here checks them.
Rgba pixel(const gfx::RgbaImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = image.bytes.data() + (std::size_t{y} * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void set_pixel(gfx::RgbaImage& image, uint32_t x, uint32_t y, Rgba colour) {
    std::ranges::copy(colour, image.bytes.begin() + (std::size_t{y} * image.width + x) * 4);
}

// Mirrors the key format of the code under test: "p.png" and "mask" give "p.png#mask".
std::string stage_key(const std::string& key, const char* stage) {
    return key + "#" + stage;
}

// The scale is 1024 over the longer side and applies to both sides, which are then truncated, not
// rounded: 10 by 1300 gives 10 × 0.7877 = 7.877, so 7. Truncation can also cost the long side a
// pixel, as the 2023 case shows.
TEST(StageImages, FitIn1024PixelsTruncatingTheSides) {
    const struct {
        uint32_t width, height, stage_width, stage_height;
    } cases[] = {
        {2048, 1536, 1024, 768},  // s = 0.5
        {800, 600, 800, 600},     // never enlarged
        {1025, 10, 1024, 9},      // 9.99 truncated
        {2023, 8, 1023, 4},       // s × 2023 is 1023.99994 in 32-bit floats
        {10, 1300, 7, 1024},      // the long side down
        {1, 1, 1, 1},             // one pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        gfx::Textures store;
        BoardTextures board;
        const gfx::RgbaImage picture = solid(c.width, c.height, {90, 120, 200, 255});
        // The last argument asks for the picture itself to be registered too. It keeps its full
        // size; the limit of 1024 applies to the stages alone.
        build_stage_images(board, store, "p.png", &picture, true);
        const std::optional<ItemTexture> full = cached_texture(board, "p.png");
        ASSERT_TRUE(full);
        EXPECT_EQ(full->width, c.width);
        EXPECT_EQ(full->height, c.height);
        for (const char* stage : stage_names) {
            const std::optional<ItemTexture> texture =
                cached_texture(board, stage_key("p.png", stage));
            ASSERT_TRUE(texture) << stage;
            EXPECT_EQ(texture->width, c.stage_width) << stage;
            EXPECT_EQ(texture->height, c.stage_height) << stage;
        }
    }
}

// A uniform picture has no gradients, and neighbours clamped at the border add none, so the ink
// here comes from darkness alone. It rises from 0 at luminance 70 to 255 at luminance 20 and
// below.
TEST(StageImages, UniformPicturesGiveTheirStagePixelsEverywhere) {
    // Every mask pixel is white and every gray pixel grey, both with the picture's alpha; every
    // sketch pixel is ink.
    const struct {
        const char* what;
        uint32_t width, height;
        Rgba colour;
        // `grey` is taken from the colour without regard to opacity, `ink` from the luminance over
        // white. The transparent case tells them apart: its grey is 18, yet over white it counts
        // as 255 and gets no ink.
        uint8_t grey, ink;
    } cases[] = {
        {"transparent", 3, 2, {10, 20, 30, 0}, 18, 0},
        {"opaque black", 3, 2, {0, 0, 0, 255}, 0, 255},
        {"opaque black, 1x1", 1, 1, {0, 0, 0, 255}, 0, 255},
        {"opaque white", 3, 2, {255, 255, 255, 255}, 255, 0},
        {"luminance 45", 3, 2, {45, 45, 45, 255}, 45, 127},  // dark = (70 - 45) / 50
        {"luminance 20", 2, 2, {20, 20, 20, 255}, 20, 255},
        {"luminance 70", 2, 2, {70, 70, 70, 255}, 70, 0},
        {"dark colour", 2, 3, {10, 20, 30, 255}, 18, 255},  // grey 18.15, truncated
        {"translucent black", 3, 2, {0, 0, 0, 128}, 0, 0},  // luminance 127 over white
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StageImages stages = make_stage_images(solid(c.width, c.height, c.colour));
        for (const gfx::RgbaImage* image : {&stages.mask, &stages.sketch, &stages.gray}) {
            ASSERT_EQ(image->width, c.width);
            ASSERT_EQ(image->height, c.height);
        }
        // The mask and the grey picture carry the source's alpha. The sketch does not: its colour
        // is constant and its alpha is the ink.
        const uint8_t alpha = c.colour[3];
        for (uint32_t y = 0; y < c.height; ++y) {
            for (uint32_t x = 0; x < c.width; ++x) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
                EXPECT_EQ(pixel(stages.mask, x, y), (Rgba{255, 255, 255, alpha}));
                EXPECT_EQ(pixel(stages.sketch, x, y), (Rgba{30, 30, 34, c.ink}));
                EXPECT_EQ(pixel(stages.gray, x, y), (Rgba{c.grey, c.grey, c.grey, alpha}));
            }
        }
    }
}

// The outline's alpha is (magnitude - 60) / 140, held to 0..1, times 255 and truncated. A step of
// 20 gives magnitude 80, then 0.1429 × 255 = 36.4, so 36; a step of 35 gives 140, then 145.7, so
// 145. All levels are 100 or more, above the darkness limit of 70, so the outline is the only
// source of ink.
TEST(StageImages, LuminanceStepsDrawOutlinesFromSobelMagnitude60) {
    // Opaque grey columns: left, left, right, right. Both middle columns see 4 × the step.
    const struct {
        uint8_t left, right, outline;
    } cases[] = {
        {100, 115, 0},    // 60
        {100, 120, 36},   // 80: (80 - 60) / 140 of 255
        {100, 135, 145},  // 140
        {100, 150, 255},  // 200
        {150, 100, 255},  // falling as rising
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.left) << " to " << int(c.right));
        gfx::RgbaImage picture = solid(4, 3, {c.left, c.left, c.left, 255});
        for (uint32_t y = 0; y < 3; ++y) {
            for (uint32_t x = 2; x < 4; ++x)
                set_pixel(picture, x, y, {c.right, c.right, c.right, 255});
        }
        const StageImages stages = make_stage_images(picture);
        for (uint32_t y = 0; y < 3; ++y) {
            // The outer columns see equal values on both sides, because the missing neighbour
            // beyond the border is replaced by the column itself.
            EXPECT_EQ(pixel(stages.sketch, 0, y)[3], 0);
            EXPECT_EQ(pixel(stages.sketch, 1, y)[3], c.outline);
            EXPECT_EQ(pixel(stages.sketch, 2, y)[3], c.outline);
            EXPECT_EQ(pixel(stages.sketch, 3, y)[3], 0);
        }
    }
}

TEST(StageImages, AnOpaqueLightShapeIsOutlinedAlongItsSilhouette) {
    // A light square on a transparent picture: its luminance matches the white behind it, so only
    // the opacity draws the outline, on both sides of the silhouette.
    constexpr uint32_t side = 12;
    // The square covers pixels 3 to 8, which leaves three transparent pixels on each side, so the
    // whole outline fits inside the picture.
    constexpr uint32_t from = 3;
    constexpr uint32_t to = 9;
    // Signed coordinates, because the neighbour loop below computes x - 1 and y - 1, which are
    // negative at the border before clamping.
    const auto inside = [](int64_t x, int64_t y) {
        return x >= from && x < to && y >= from && y < to;
    };
    gfx::RgbaImage picture = solid(side, side, {0, 0, 0, 0});
    for (uint32_t y = from; y < to; ++y) {
        for (uint32_t x = from; x < to; ++x)
            set_pixel(picture, x, y, {250, 250, 250, 255});
    }
    const StageImages stages = make_stage_images(picture);
    for (int64_t y = 0; y < side; ++y) {
        for (int64_t x = 0; x < side; ++x) {
            // A pixel belongs to the outline when its 3 by 3 neighbourhood holds both opaque and
            // transparent pixels. Even the weakest case, a single opaque corner, gives 255 in both
            // directions, a magnitude of about 361; times 0.8 that is 288, beyond the 200 at which
            // the ink is full. The luminance step of 5 yields only 20 along a side, under the
            // threshold of 60.
            bool opaque = false;
            bool transparent = false;
            for (int64_t dy = -1; dy <= 1; ++dy) {
                for (int64_t dx = -1; dx <= 1; ++dx) {
                    const int64_t nx = std::clamp<int64_t>(x + dx, 0, side - 1);
                    const int64_t ny = std::clamp<int64_t>(y + dy, 0, side - 1);
                    (inside(nx, ny) ? opaque : transparent) = true;
                }
            }
            EXPECT_EQ(pixel(stages.sketch, x, y),
                      (Rgba{30, 30, 34, opaque && transparent ? uint8_t{255} : uint8_t{0}}))
                << "pixel " << x << "," << y;
        }
    }
}

// The stages of every pixel from whole grids of the scaled picture's luminance over white and
// opacity, against which the row-by-row making is checked.
StageImages reference_stages(const gfx::RgbaImage& scaled) {
    const std::size_t count = std::size_t{scaled.width} * scaled.height;
    std::vector<float> lum(count);
    std::vector<float> alpha(count);
    std::vector<float> grey(count);
    for (std::size_t i = 0; i < count; ++i) {
        const uint8_t* p = scaled.bytes.data() + i * 4;
        // The sketch and grey bytes are compared exactly, so the order of the additions counts:
        // another grouping can change the last bit of the float, and truncation can turn that into
        // a different byte.
        grey[i] = (0.299f * p[0] + 0.587f * p[1]) + 0.114f * p[2];
        // The grey blended over a white background by its opacity: black at alpha 128 gives (1 -
        // 128/255) × 255 = 127.
        lum[i] = (1.0f - p[3] / 255.0f) * 255.0f + grey[i] * (p[3] / 255.0f);
        // Opacity stays on the 0..255 scale, so its gradients are measured against the same
        // thresholds as those of the luminance.
        alpha[i] = p[3];
    }
    StageImages stages{{scaled.width, scaled.height, {}},
                       {scaled.width, scaled.height, {}},
                       {scaled.width, scaled.height, {}}};
    for (uint32_t y = 0; y < scaled.height; ++y) {
        for (uint32_t x = 0; x < scaled.width; ++x) {
            const std::size_t i = std::size_t{y} * scaled.width + x;
            const uint8_t a = scaled.bytes[i * 4 + 3];
            // The stronger of the two edges counts, not their sum. Opacity is weighted by 0.8, so
            // a silhouette needs a magnitude of 75 to reach the threshold of 60.
            const float e =
                std::max(edge_strength(lum, scaled.width, scaled.height, x, y),
                         0.8f * edge_strength(alpha, scaled.width, scaled.height, x, y));
            // Full ink at luminance 20 and below, none from 70 up.
            const float dark = std::clamp((70.0f - lum[i]) / 50.0f, 0.0f, 1.0f);
            // No outline up to strength 60, a full one from 200.
            const float edge = std::clamp((e - 60.0f) / 140.0f, 0.0f, 1.0f);
            const auto g = static_cast<uint8_t>(std::clamp(grey[i], 0.0f, 255.0f));
            // Darkness and outline do not add up: the larger one sets the ink, so an outline
            // through a black area stays at 255.
            const auto ink = static_cast<uint8_t>(std::max(dark, edge) * 255.0f);
            stages.mask.bytes.insert(stages.mask.bytes.end(), {255, 255, 255, a});
            stages.gray.bytes.insert(stages.gray.bytes.end(), {g, g, g, a});
            stages.sketch.bytes.insert(stages.sketch.bytes.end(), {30, 30, 34, ink});
        }
    }
    return stages;
}

TEST(StageImages, MatchWholeGridsOfTheScaledPicture) {
    const struct {
        uint32_t width, height, stage_width, stage_height;
    } cases[] = {
        {9, 5, 9, 5},        // unscaled
        {6, 1, 6, 1},        // one row: above and below are the row itself
        {1, 6, 1, 6},        // one column
        {2, 2, 2, 2},        // every pixel on the border
        {1100, 7, 1024, 6},  // scaled, wide
        {5, 2050, 2, 1024},  // scaled, tall
    };
    // Each case takes the next seed, so the pictures differ from one another but are the same on
    // every run.
    uint32_t seed = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Channels in a narrow band, so that the gradients spread over the outline's ramp.
        const gfx::RgbaImage picture = test::random_picture(c.width, c.height, seed++, 40, 120);
        // The reference starts from the picture at stage size. Where the size is unchanged, the
        // picture itself is used, so those cases also require that it goes through without any
        // filtering.
        const gfx::RgbaImage scaled = c.stage_width == c.width && c.stage_height == c.height
                                          ? picture
                                          : test::resized(picture, c.stage_width, c.stage_height);
        const StageImages expected = reference_stages(scaled);
        // The code under test gets the unscaled picture and has to do the scaling itself.
        const StageImages stages = make_stage_images(picture);
        EXPECT_EQ(stages.mask.bytes, expected.mask.bytes);
        EXPECT_EQ(stages.gray.bytes, expected.gray.bytes);
        EXPECT_EQ(stages.sketch.bytes, expected.sketch.bytes);
    }
}

TEST(StageImages, RegistersTheFullPictureThenMaskSketchAndGray) {
    gfx::Textures store;
    BoardTextures board;
    const gfx::RgbaImage picture = solid(2, 1, {0, 0, 0, 255});
    build_stage_images(board, store, "web:00112233aabbccdd", &picture, true);

    // The delta lists the uploads since the store was last asked, in the order they were made,
    // which is how the registration order is checked.
    const gfx::TexturesDelta delta = store.take_delta();
    ASSERT_EQ(delta.set.size(), 4u);
    const char* keys[] = {"web:00112233aabbccdd", "web:00112233aabbccdd#mask",
                          "web:00112233aabbccdd#sketch", "web:00112233aabbccdd#gray"};
    // What opaque black turns into: itself, a white mask, full ink in the sketch's colour, and
    // black again as grey.
    const gfx::Color32 colours[] = {gfx::black, gfx::white, {30, 30, 34, 255}, gfx::black};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(keys[i]);
        const std::optional<ItemTexture> texture = cached_texture(board, keys[i]);
        ASSERT_TRUE(texture);
        EXPECT_EQ(delta.set[i].first, texture->id);
        const gfx::ImageDelta& image = delta.set[i].second;
        EXPECT_EQ(image.options, (gfx::TextureOptions{.magnification = gfx::Filter::linear,
                                                      .minification = gfx::Filter::linear,
                                                      .wrap = gfx::Wrap::clamp,
                                                      .mipmaps = false}));
        EXPECT_EQ(std::get<gfx::ColorImage>(image.image).pixels,
                  std::vector<gfx::Color32>(2, colours[i]));
    }
    // One entry for the picture and three for its stages, and nothing else under any other key.
    EXPECT_EQ(board.textures.size(), 4u);
}

// The key is present with a null handle, which differs from an absent key: it records that the
// picture was dealt with and has no texture of its own.
TEST(StageImages, WithoutRegisteringThePictureItsKeyIsEmptyBesideTheStages) {
    gfx::Textures store;
    BoardTextures board;
    const gfx::RgbaImage picture = solid(3, 3, {40, 80, 120, 255});
    build_stage_images(board, store, "card", &picture, false);
    ASSERT_TRUE(board.textures.contains("card"));
    EXPECT_EQ(board.textures.at("card"), nullptr);
    for (const char* stage : stage_names)
        EXPECT_TRUE(cached_texture(board, stage_key("card", stage))) << stage;
    EXPECT_EQ(store.take_delta().set.size(), 3u);
}

TEST(StageImages, AMissingPictureLeavesOnlyAnEmptyEntry) {
    gfx::Textures store;
    BoardTextures board;
    // One key starts with a texture and the other is unknown to the board, so both replacing an
    // entry and adding one are covered.
    board.textures.emplace("gone.png", make_texture(store, 1, 1, std::vector<uint8_t>{1, 2, 3, 4}));
    // The id has to be read now, as the entry is null after the build.
    const gfx::TextureId old = board.textures.at("gone.png")->texture().id;
    // Drains the upload just made, so that the delta taken below shows the effect of the two
    // builds alone.
    store.take_delta();

    build_stage_images(board, store, "gone.png", nullptr, true);
    build_stage_images(board, store, "never.png", nullptr, true);
    // Two entries for two keys: no stage keys are added for a missing picture.
    ASSERT_EQ(board.textures.size(), 2u);
    for (const char* key : {"gone.png", "never.png"}) {
        ASSERT_TRUE(board.textures.contains(key)) << key;
        EXPECT_EQ(board.textures.at(key), nullptr) << key;
    }
    const gfx::TexturesDelta delta = store.take_delta();
    EXPECT_TRUE(delta.set.empty());
    EXPECT_EQ(delta.free, std::vector<gfx::TextureId>{old});
}

TEST(StageImages, BuildingAKeyAgainFreesItsOldTextures) {
    gfx::Textures store;
    BoardTextures board;
    const gfx::RgbaImage picture = solid(2, 2, {1, 2, 3, 255});
    build_stage_images(board, store, "a.png", &picture, true);
    std::vector<gfx::TextureId> first;
    // Taking the delta yields the ids of the first build and also empties it, so the next delta
    // belongs to the second build.
    for (const auto& set : store.take_delta().set)
        first.push_back(set.first);

    build_stage_images(board, store, "a.png", &picture, true);
    const gfx::TexturesDelta delta = store.take_delta();
    EXPECT_EQ(delta.set.size(), 4u);
    std::vector<gfx::TextureId> freed = delta.free;
    // Both lists are sorted because the order in which the old textures are freed is not part of
    // the check, only that exactly those four go.
    std::ranges::sort(freed);
    std::ranges::sort(first);
    EXPECT_EQ(freed, first);
    // The second build replaces the four entries under the same keys instead of adding more.
    EXPECT_EQ(board.textures.size(), 4u);
}

// The weights across a side are 1, 2, 1, so a straight step of 9 gives 9 × 4 = 36. At the top
// border of the 2 by 2 grid the row above is the row itself: 4 × (1 - 3) = -8, magnitude 8. A
// single corner of 10 counts once in each direction, giving the root of 200, 14.142. In the last
// case 3 and 4 sit on the double weights: 6 and 8 make 10.
TEST(EdgeStrength, IsTheSobelMagnitudeWithClampedNeighbours) {
    const struct {
        const char* what;
        uint32_t width, height;
        // Values row after row, `width` to a row; `x` and `y` below select the one whose strength
        // is measured.
        std::vector<float> grid;
        uint32_t x, y;
        float expected;
    } cases[] = {
        {"a single value is its own neighbour", 1, 1, {7}, 0, 0, 0},
        {"flat", 3, 3, {5, 5, 5, 5, 5, 5, 5, 5, 5}, 1, 1, 0},
        {"vertical step, left of it", 4, 3, {0, 0, 9, 9, 0, 0, 9, 9, 0, 0, 9, 9}, 1, 1, 36},
        {"vertical step, right of it", 4, 3, {0, 0, 9, 9, 0, 0, 9, 9, 0, 0, 9, 9}, 2, 0, 36},
        {"vertical step, two columns away", 4, 3, {0, 0, 9, 9, 0, 0, 9, 9, 0, 0, 9, 9}, 0, 2, 0},
        {"horizontal step at the top border", 2, 2, {3, 3, 1, 1}, 1, 0, 8},
        {"one bright corner seen diagonally", 3, 3, {0, 0, 0, 0, 0, 0, 0, 0, 10}, 1, 1, 14.142136f},
        {"gx 6 and gy 8", 3, 3, {0, 0, 0, 0, 0, 3, 0, 4, 0}, 1, 1, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(edge_strength(c.grid, c.width, c.height, c.x, c.y), c.expected);
    }
}

}  // namespace
}  // namespace tav
