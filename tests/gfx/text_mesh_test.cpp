/*
 * Checks how append_text_mesh turns a Galley into textured quads: positions scaled to pixels and
 * turned about the text's corner, texture coordinates from the atlas size, and section colours
 * multiplied by a tint. Most tests use a small galley built by hand, so that positions,
 * coordinates and colours can be worked out exactly. The last one runs real text through
 * Fonts::layout, and through measure, whose glyphs have no atlas area and give no quads.
 */
#include "gfx/text_mesh_p.h"

#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/fonts.h"
#include "tests/gfx/font_test_fonts.h"

namespace tav::gfx {
namespace {

// Two glyphs with ink around a space, at 2 pixels per point, on a 16 × 32 atlas.
Galley two_glyphs() {
    Galley galley;
    galley.pixels_per_point = 2.0f;
    // One colour per section, picked by Glyph::section. The two differ in every channel, so a
    // glyph given the wrong section's colour shows up.
    galley.section_colors = {{200, 100, 50, 255}, {10, 20, 30, 40}};
    Row row{
        .top = 1.0f, .height = 5.0f, .baseline = 3.0f, .width = 4.0f, .left = 0.5f, .glyphs = {}};
    row.glyphs = {
        {.chr = U'A',
         .x = 0.0f,
         .advance = 1.5f,
         .section = 0,
         .ink = {{0.0f, -2.0f}, {1.0f, 0.0f}},
         .atlas = {{4.0f, 8.0f}, {6.0f, 12.0f}}},
        {.chr = U' ', .x = 1.5f, .advance = 0.5f, .section = 0, .ink = {}, .atlas = {}},
        {.chr = U'B',
         .x = 2.0f,
         .advance = 2.0f,
         .section = 1,
         .ink = {{0.5f, -1.0f}, {1.5f, 1.0f}},
         .atlas = {{10.0f, 0.0f}, {12.0f, 4.0f}}},
    };
    galley.rows.push_back(row);
    // Agrees with the row: left 0.5 + width 4 = 4.5 across, and top 1 + height 5 = 6 down.
    galley.size = {4.5f, 6.0f};
    return galley;
}

TEST(TextMesh, OneQuadPerGlyphWithInkInPixelsOnTheAtlas) {
    Mesh mesh;
    // The mesh already holds a triangle, so the test sees whether the new indices are offset by
    // the vertices present and the old contents are kept.
    mesh.vertices.resize(3);
    mesh.indices = {0, 1, 2};
    append_text_mesh(two_glyphs(), {100.0f, 50.0f}, 0.0f, white, 16, 32, mesh);
    ASSERT_EQ(mesh.vertices.size(), 3u + 8u);
    // Each quad is two triangles, 0 1 2 and 0 2 3, plus its first vertex. The first quad starts at
    // 3 and the second at 7; the space between them takes no vertices.
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 3, 5, 6, 7, 8, 9, 7, 9, 10}));
    const Vertex* a = &mesh.vertices[3];
    // x: (left + x + ink) × 2 pixels, y: (top + baseline + ink) × 2 pixels.
    const Vec2 a_corners[] = {{101, 54}, {103, 54}, {103, 58}, {101, 58}};
    // Atlas pixels divided by the atlas size: x 4 / 16 = 0.25 and 6 / 16 = 0.375, y 8 / 32 = 0.25
    // and 12 / 32 = 0.375. The corners run top left, top right, bottom right, bottom left, as the
    // positions do.
    const Vec2 a_uv[] = {{0.25f, 0.25f}, {0.375f, 0.25f}, {0.375f, 0.375f}, {0.25f, 0.375f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(a[i].pos, a_corners[i]) << i;
        EXPECT_EQ(a[i].uv, a_uv[i]) << i;
        EXPECT_EQ(a[i].color, (Color32{200, 100, 50, 255})) << i;
    }
    const Vertex* b = &mesh.vertices[7];
    // x is 100 + (0.5 + 2 + 0.5) × 2 = 106 and y is 50 + (1 + 3 - 1) × 2 = 56. The position passed
    // in is already in pixels and is not scaled.
    EXPECT_EQ(b[0].pos, (Vec2{106, 56}));
    EXPECT_EQ(b[2].pos, (Vec2{108, 60}));
    EXPECT_EQ(b[2].uv, (Vec2{0.75f, 0.125f}));
    EXPECT_EQ(b[0].color, (Color32{10, 20, 30, 40}));
}

TEST(TextMesh, TurnsAboutTheGalleysCorner) {
    const Galley galley = two_glyphs();
    const Vec2 pos{100.0f, 50.0f};
    Mesh straight;
    Mesh turned;
    append_text_mesh(galley, pos, 0.0f, white, 16, 32, straight);
    append_text_mesh(galley, pos, std::numbers::pi_v<float> / 2.0f, white, 16, 32, turned);
    ASSERT_EQ(turned.vertices.size(), straight.vertices.size());
    for (std::size_t i = 0; i < straight.vertices.size(); ++i) {
        // A quarter turn clockwise on screen: x along the text goes down.
        const float dx = straight.vertices[i].pos.x - pos.x;
        const float dy = straight.vertices[i].pos.y - pos.y;
        // An offset (dx, dy) becomes (-dy, dx). The first corner is at (1, 4) from the position,
        // so it turns to (96, 51). The tolerance is needed because the cosine of a float quarter
        // turn is not exactly zero.
        EXPECT_NEAR(turned.vertices[i].pos.x, pos.x - dy, 1e-4f) << i;
        EXPECT_NEAR(turned.vertices[i].pos.y, pos.y + dx, 1e-4f) << i;
        EXPECT_EQ(turned.vertices[i].uv, straight.vertices[i].uv) << i;
    }
}

TEST(TextMesh, TheTintMultipliesEachSectionsColour) {
    struct Case {
        Color32 tint;
        Color32 first;
        Color32 second;
    };
    // All four channels, alpha included, are multiplied and divided by 255, then rounded: 200 ×
    // 128 / 255 is about 100.4 and gives 100, and 255 gives 128.
    const Case cases[] = {
        {white, {200, 100, 50, 255}, {10, 20, 30, 40}},
        {{128, 128, 128, 128}, {100, 50, 25, 128}, {5, 10, 15, 20}},
        {{255, 0, 255, 255}, {200, 0, 50, 255}, {10, 0, 30, 40}},
        {transparent, transparent, transparent},
    };
    for (const Case& c : cases) {
        Mesh mesh;
        append_text_mesh(two_glyphs(), {}, 0.0f, c.tint, 16, 32, mesh);
        ASSERT_EQ(mesh.vertices.size(), 8u);
        EXPECT_EQ(mesh.vertices[0].color, c.first);
        // Vertex 4 starts the second quad, which belongs to section 1.
        EXPECT_EQ(mesh.vertices[4].color, c.second);
    }
}

TEST(TextMesh, LaidOutTextGetsAQuadForEachVisibleGlyphOnly) {
    Fonts fonts(test::test_fonts());
    const LayoutJob job = test::text_job("a b\n\u2603 c");
    const auto galley = fonts.layout(job, 1.5f);
    Mesh mesh;
    // Texture coordinates are divided by this size, so it is read after layout has given the
    // glyphs their places on the atlas.
    append_text_mesh(*galley, {10.0f, 10.0f}, 0.3f, white, fonts.atlas().width,
                     fonts.atlas().height, mesh);
    // Four glyphs have ink: a, b, the snowman and c. The two spaces and the line feed add nothing.
    EXPECT_EQ(mesh.vertices.size(), 4u * 4u);
    EXPECT_EQ(mesh.indices.size(), 4u * 6u);
    for (const Vertex& vertex : mesh.vertices) {
        EXPECT_GE(vertex.uv.x, 0.0f);
        EXPECT_LE(vertex.uv.x, 1.0f);
        EXPECT_GE(vertex.uv.y, 0.0f);
        EXPECT_LE(vertex.uv.y, 1.0f);
    }
    Mesh measured;
    append_text_mesh(fonts.measure(job), {}, 0.0f, white, 16, 16, measured);
    EXPECT_TRUE(measured.vertices.empty());
    EXPECT_TRUE(measured.indices.empty());
}

}  // namespace
}  // namespace tav::gfx
