/*
 * Checks how a painter records shapes: a child's clip is the overlap of its own rectangle and its
 * parent's, a painter and its descendants append to one shared list, and what goes into an add
 * call can be read back from that list. Nothing is drawn; the tests read the recorded shapes
 * directly or through shapes_of, by kind. The order of the add calls matters, since the list keeps
 * it.
 */
#include "gfx/painter.h"

#include <cmath>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "gfx/recording.h"

namespace tav::gfx::painter_test {
namespace {

constexpr Color32 ink{20, 40, 60, 200};

// The child's clip takes the larger of the two mins and the smaller of the two maxes, so it can't
// reach past the parent. In the overlapping case that gives (max(0, -10), max(0, 40)) = (0, 40)
// and (min(100, 30), min(50, 80)) = (30, 50).
TEST(Painter, ChildrenNarrowTheClip) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        Rect parent;
        Rect child;
        Rect expected;
    };
    const Case cases[] = {
        {"inside", {{0, 0}, {100, 50}}, {{10, 5}, {20, 15}}, {{10, 5}, {20, 15}}},
        {"overlapping", {{0, 0}, {100, 50}}, {{-10, 40}, {30, 80}}, {{0, 40}, {30, 50}}},
        {"larger", {{0, 0}, {100, 50}}, {{-1, -1}, {200, 200}}, {{0, 0}, {100, 50}}},
        // Disjoint rectangles leave an empty clip (min past max), which paints nothing.
        {"disjoint", {{0, 0}, {100, 50}}, {{150, 60}, {160, 70}}, {{150, 60}, {100, 50}}},
        {"NaN sides are ignored", {{0, 0}, {100, 50}}, {{nan, 5}, {nan, 15}}, {{0, 5}, {100, 15}}},
    };
    for (const Case& c : cases) {
        const Painter parent(c.parent, 2.0f);
        const Painter child = parent.child(c.child);
        EXPECT_EQ(child.clip(), c.expected) << c.name;
        EXPECT_EQ(child.pixels_per_point(), 2.0f) << c.name;
    }
    // Narrowing adds up over generations: the middle clip is (10, 10) to (60, 50), and the
    // grandchild cuts that to (10, 20) to (40, 50).
    const Painter parent({{0, 0}, {100, 50}}, 1.0f);
    EXPECT_EQ(parent.child({{10, 10}, {60, 60}}).child({{0, 20}, {40, 90}}).clip(),
              (Rect{{10, 20}, {40, 50}}));
}

TEST(Painter, ParentAndChildrenShareOneListInCallOrder) {
    Painter root({{0, 0}, {100, 100}}, 1.0f);
    Painter left = root.child({{0, 0}, {50, 100}});
    Painter corner = left.child({{0, 0}, {50, 50}});
    root.add_circle({1, 1}, 1.0f, ink);
    left.add_circle({2, 2}, 1.0f, ink);
    corner.add_circle({3, 3}, 1.0f, ink);
    root.add_circle({4, 4}, 1.0f, ink);

    ASSERT_EQ(corner.shapes().size(), 4u);
    // Addresses are compared, since two separate lists could hold equal shapes.
    EXPECT_EQ(&root.shapes(), &corner.shapes());
    // A recorded shape keeps the clip of the painter that added it, so the clips follow the calls:
    // root, left, corner, root. The centres count from 1 to 4 to show the same order.
    const Rect clips[] = {root.clip(), left.clip(), corner.clip(), root.clip()};
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& circle = std::get<CircleShape>(root.shapes()[i].shape);
        EXPECT_EQ(circle.center.x, static_cast<float>(i + 1));
        EXPECT_EQ(root.shapes()[i].clip, clips[i]) << i;
    }
    // A new root painter starts a list of its own.
    EXPECT_TRUE(Painter({{0, 0}, {1, 1}}, 1.0f).shapes().empty());
}

TEST(Painter, RecordsEachKindOfShapeAsGiven) {
    Painter painter({{0, 0}, {100, 100}}, 1.0f);
    const Stroke pen{2.0f, ink};
    auto galley = std::make_shared<Galley>();
    int calls = 0;
    painter.add_circle({5, 6}, 7.0f, white, pen);
    painter.add_rect({{1, 2}, {3, 4}}, 0.5f, black, pen);
    painter.add_segment({1, 1}, {9, 9}, pen);
    painter.add_polyline({{0, 0}, {1, 0}, {1, 1}}, true, pen);
    painter.add_convex_polygon({{0, 0}, {4, 0}, {0, 4}}, white, pen);
    painter.add_textured_rect(TextureId::user(3), {{0, 0}, {8, 8}}, {{0.5f, 0}, {1, 1}}, ink);
    Mesh mesh;
    mesh.texture = TextureId::user(4);
    // These indices name vertices the mesh doesn't have. Recording takes them as given, and
    // nothing in this test tessellates the mesh.
    mesh.indices = {0, 1, 2};
    painter.add_mesh(mesh);
    painter.add_text(galley, {10, 20}, 0.25f, ink);
    painter.add_callback({[&calls] { ++calls; }});

    ASSERT_EQ(painter.shapes().size(), 9u);
    const auto circle = shapes_of<CircleShape>(painter).at(0);
    EXPECT_EQ(circle.center, (Vec2{5, 6}));
    EXPECT_EQ(circle.radius, 7.0f);
    EXPECT_EQ(circle.fill, white);
    EXPECT_EQ(circle.stroke, pen);
    const auto rect = shapes_of<RectShape>(painter).at(0);
    EXPECT_EQ(rect.rect, (Rect{{1, 2}, {3, 4}}));
    EXPECT_EQ(rect.corner_radius, 0.5f);
    EXPECT_EQ(rect.fill, black);
    const auto segment = shapes_of<SegmentShape>(painter).at(0);
    EXPECT_EQ(segment.b, (Vec2{9, 9}));
    const auto polyline = shapes_of<PolylineShape>(painter).at(0);
    EXPECT_TRUE(polyline.closed);
    EXPECT_EQ(polyline.points.size(), 3u);
    EXPECT_EQ(shapes_of<ConvexPolygonShape>(painter).at(0).points.size(), 3u);
    const auto image = shapes_of<TexturedRectShape>(painter).at(0);
    EXPECT_EQ(image.texture, TextureId::user(3));
    EXPECT_EQ(image.uv, (Rect{{0.5f, 0}, {1, 1}}));
    EXPECT_EQ(image.tint, ink);
    EXPECT_EQ(shapes_of<Mesh>(painter).at(0).texture, TextureId::user(4));
    const auto text = shapes_of<TextShape>(painter).at(0);
    EXPECT_EQ(text.galley, galley);
    EXPECT_EQ(text.pos, (Vec2{10, 20}));
    EXPECT_EQ(text.angle, 0.25f);
    shapes_of<PaintCallback>(painter).at(0).run();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace tav::gfx::painter_test
