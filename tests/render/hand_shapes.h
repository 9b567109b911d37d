/*
 * Turns a painter's output into plain records and compares two lists of them with gtest checks.
 * flat_shapes passes the shapes through flatten in drawing order, mirrored reflects a single
 * record, and expect_same_shapes pairs the lists by index, so the order of drawing counts too.
 * Clip areas are dropped on the way. Points and sizes may differ by a tolerance, while colours,
 * indices, textures and uvs must be equal.
 */
#pragma once

// The shapes a hand painter gave a recording painter, reduced to their points, colours and sizes,
// for comparing two paintings (a left hand with the mirrored right hand, two looks that must
// match) without pixels.
#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "gfx/painter.h"
#include "gfx/texture_id.h"

namespace tav::test {

// One record for all kinds of shape: `kind` decides what the entries of each list mean, and lists
// a kind does not use stay empty. flatten fills most kinds by position, so the order of the fields
// must match its braces.
struct FlatShape {
    std::string kind;
    std::vector<Vec2> points;
    std::vector<gfx::Color32> colours;
    std::vector<float> sizes;  // radii, widths, closedness
    std::vector<Vec2> uvs;
    std::vector<uint32_t> indices;
    gfx::TextureId texture;
};

// get_if gives null unless the shape holds that type, so just one branch runs.
inline FlatShape flatten(const gfx::Shape& shape) {
    FlatShape flat;
    if (const auto* circle = std::get_if<gfx::CircleShape>(&shape)) {
        flat = {"circle",
                {circle->center},
                {circle->fill, circle->stroke.color},
                {circle->radius, circle->stroke.width},
                {},
                {},
                {}};
    } else if (const auto* segment = std::get_if<gfx::SegmentShape>(&shape)) {
        flat = {"segment",
                {segment->a, segment->b},
                {segment->stroke.color},
                {segment->stroke.width},
                {},
                {},
                {}};
    } else if (const auto* polygon = std::get_if<gfx::ConvexPolygonShape>(&shape)) {
        flat = {"polygon",
                polygon->points,
                {polygon->fill, polygon->stroke.color},
                {polygon->stroke.width},
                {},
                {},
                {}};
    } else if (const auto* line = std::get_if<gfx::PolylineShape>(&shape)) {
        // Closedness is stored as 1 or 0 among the sizes, so an open line and a closed one differ
        // by far more than the default tolerance.
        flat = {"polyline",
                line->points,
                {line->stroke.color},
                {line->closed ? 1.0f : 0.0f, line->stroke.width},
                {},
                {},
                {}};
    } else if (const auto* mesh = std::get_if<gfx::Mesh>(&shape)) {
        flat.kind = "mesh";
        flat.texture = mesh->texture;
        flat.indices = mesh->indices;
        // Entry i of the points, uvs and colours all come from vertex i, the numbering that
        // `indices` refers to.
        for (const gfx::Vertex& vertex : mesh->vertices) {
            flat.points.push_back(vertex.pos);
            flat.uvs.push_back(vertex.uv);
            flat.colours.push_back(vertex.color);
        }
    } else if (const auto* image = std::get_if<gfx::TexturedRectShape>(&shape)) {
        flat = {"image",
                {image->rect.min, image->rect.max},
                {image->tint},
                {},
                {image->uv.min, image->uv.max},
                {},
                image->texture};
    } else {
        // Only the kind is kept, so two such shapes are compared by that alone; a new shape type
        // needs a branch of its own for its contents to count.
        flat.kind = "other";
    }
    return flat;
}

inline std::vector<FlatShape> flat_shapes(const gfx::Painter& painter) {
    std::vector<FlatShape> shapes;
    for (const gfx::ClippedShape& clipped : painter.shapes())
        shapes.push_back(flatten(clipped.shape));
    return shapes;
}

// The shape reflected about the vertical line x = `axis`; a filled polygon's points also run the
// other way round, as a mirrored hand lists them.
inline FlatShape mirrored(FlatShape shape, float axis) {
    // With the axis at 100, x = 130 becomes 70. An image's two corners move separately, so its
    // first corner ends up with the larger x. The shape is taken by value, and the caller's copy
    // stays as it was.
    for (Vec2& point : shape.points)
        point.x = 2.0f * axis - point.x;
    // Mesh vertices keep their order, as reversing them would leave `indices` pointing at the
    // wrong ones.
    if (shape.kind == "polygon") std::ranges::reverse(shape.points);
    return shape;
}

// A failed ASSERT leaves only this function, and the calling test goes on after it.
inline void expect_same_shapes(const std::vector<FlatShape>& actual,
                               const std::vector<FlatShape>& expected, float tolerance = 1e-3f) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "shape " << i << ", a " << expected[i].kind);
        const FlatShape& a = actual[i];
        const FlatShape& e = expected[i];
        // Checked before the lists, whose entries can be compared only between shapes of one kind.
        ASSERT_EQ(a.kind, e.kind);
        EXPECT_TRUE(a.colours == e.colours);
        EXPECT_TRUE(a.indices == e.indices);
        EXPECT_TRUE(a.texture == e.texture);
        // The length checks come before each loop because the loops index both lists by the length
        // of the actual one.
        ASSERT_EQ(a.points.size(), e.points.size());
        for (std::size_t k = 0; k < a.points.size(); ++k) {
            EXPECT_NEAR(a.points[k].x, e.points[k].x, tolerance) << "point " << k;
            EXPECT_NEAR(a.points[k].y, e.points[k].y, tolerance) << "point " << k;
        }
        ASSERT_EQ(a.sizes.size(), e.sizes.size());
        for (std::size_t k = 0; k < a.sizes.size(); ++k)
            EXPECT_NEAR(a.sizes[k], e.sizes[k], tolerance);
        ASSERT_EQ(a.uvs.size(), e.uvs.size());
        for (std::size_t k = 0; k < a.uvs.size(); ++k)
            EXPECT_TRUE(a.uvs[k] == e.uvs[k]) << "uv " << k;
    }
}

}  // namespace tav::test
