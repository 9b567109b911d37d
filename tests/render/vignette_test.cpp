#include "render/vignette.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/recording.h"
#include "tests/base/vec2_near.h"

namespace tav {
namespace {

// One untextured mesh: the border at alpha 32, an inner rectangle 22 % of the width and 20 % of
// the height in, transparent; four bands of two triangles between them and nothing in the middle.
TEST(Vignette, FadesFromTheBorderToAnInnerRectangle) {
    const struct {
        gfx::Rect rect;
        gfx::Rect inner;
    } cases[] = {
        {{{0, 0}, {1920, 1080}}, {{422.4f, 216}, {1497.6f, 864}}},
        {{{100, 50}, {200, 150}}, {{122, 70}, {178, 130}}},
    };
    for (const auto& c : cases) {
        gfx::Painter painter({{-1e4f, -1e4f}, {1e4f, 1e4f}}, 1.0f);
        paint_vignette(painter, c.rect);
        const auto meshes = gfx::shapes_of<gfx::Mesh>(painter);
        ASSERT_EQ(meshes.size(), 1u);
        const gfx::Mesh& mesh = meshes[0];
        EXPECT_EQ(mesh.texture, gfx::Mesh{}.texture);
        ASSERT_EQ(mesh.vertices.size(), 8u);
        const Vec2 corners[8] = {c.rect.min,  {c.rect.max.x, c.rect.min.y},
                                 c.rect.max,  {c.rect.min.x, c.rect.max.y},
                                 c.inner.min, {c.inner.max.x, c.inner.min.y},
                                 c.inner.max, {c.inner.min.x, c.inner.max.y}};
        for (std::size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(i);
            test::expect_near(mesh.vertices[i].pos, corners[i]);
            EXPECT_EQ(mesh.vertices[i].uv, gfx::white_uv);
            EXPECT_EQ(mesh.vertices[i].color,
                      i < 4 ? (gfx::Color32{0, 0, 0, 32}) : gfx::transparent);
        }
        EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5,
                                                       2, 3, 7, 2, 7, 6, 3, 0, 4, 3, 4, 7}));
    }
}

}  // namespace
}  // namespace tav
