// The hand's SVG and Lottie pictures drawn by the program's own vector engine, which this process
// loads into its engine slot (its own executable, so that the cases without an engine keep theirs
// empty). The golden picture shows every look: tests/board/golden/hands.png.
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/vec2_ops.h"
#include "board/paint_hand.h"
#include "gfx/recording.h"
#include "render/gallery_hands.h"
#include "render/thorvg/thorvg_slot.h"
#include "tests/board/frame_edge.h"
#include "tests/board/hand_world.h"
#include "tests/gfx/golden.h"
#include "tests/platform/build_tree.h"
#include "tests/render/hand_shapes.h"
#include "tests/render/hand_sheet.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

constexpr Vec2 pen{500, 400};

class PaintHandEngine : public ::testing::Test, public test::HandWorld {
  protected:
    PaintHandEngine() : HandWorld(TAV_REAL_THORVG) {}

    void SetUp() override { ASSERT_TRUE(ensure_thorvg()); }

    std::string fixture(const char* name) const {
        return (fs::path(TAV_ENGINE_FIXTURES) / name).string();
    }
};

// A gallery SVG is rendered square at the pixel size it is shown at, in steps of 32.
TEST_F(PaintHandEngine, AnSvgGalleryHandRendersAtItsPixelSize) {
    project.hand_asset = "soft3d-medium";
    const HandAsset& row = *gallery_hand("soft3d-medium");
    const std::string path = (hands_folder() / row.file_name).string();
    const struct {
        float ppp;
        float height;  // painter units
        uint32_t pixels;
    } cases[] = {{1, 380, 384}, {2, 380, 768}, {1, 20, 64}, {1, 2000, 1536}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.height << " at ppp " << c.ppp);
        gfx::Painter painter = recorder(c.ppp);
        paint(painter, pen, c.height / 330.0f, 0.0f);
        const std::string key = fmt::format("{}@0@{}x{}", path, c.pixels, c.pixels);
        ASSERT_TRUE(board.vector_frames.contains(key)) << key;
        const auto pictures = gfx::shapes_of<gfx::TexturedRectShape>(painter);
        ASSERT_EQ(pictures.size(), 2u);
        const gfx::TexturedRectShape& picture = pictures[1];
        EXPECT_TRUE(picture.texture == board.vector_frames.at(key)->texture().id);
        EXPECT_NEAR(picture.rect.width(), c.height, 1e-2f);
        EXPECT_NEAR(picture.rect.height(), c.height, 1e-2f);
        EXPECT_NEAR(picture.rect.min.x, pen.x - row.tip_x * c.height, 1e-2f);
        EXPECT_NEAR(picture.rect.min.y, pen.y - row.tip_y * c.height, 1e-2f);
    }
    EXPECT_FALSE(board.wants_engine);
}

// The sleeve: its shadow, then the sleeve and the cuff a little darker, under the picture.
TEST_F(PaintHandEngine, AnSvgGalleryHandWearsItsSleeve) {
    project.hand_asset = "twemoji";
    const struct {
        Sleeve sleeve;
        std::vector<gfx::Color32> fills;
    } cases[] = {
        {Sleeve::BlueShirt, {{0, 0, 0, 40}, {74, 116, 178, 255}, {60, 95, 145, 255}}},
        {Sleeve::Suit, {{0, 0, 0, 40}, {44, 50, 66, 255}, {240, 242, 246, 255}}},
        {Sleeve::BareArm, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sleeve));
        project.sleeve = c.sleeve;
        gfx::Painter painter = recorder();
        paint(painter, pen, 1.0f, 0.0f);
        std::vector<gfx::Color32> fills;
        for (const auto& quad : gfx::shapes_of<gfx::ConvexPolygonShape>(painter))
            fills.push_back(quad.fill);
        EXPECT_TRUE(fills == c.fills);
        EXPECT_TRUE(std::holds_alternative<gfx::TexturedRectShape>(painter.shapes().back().shape));
    }
}

// A gallery picture's sleeve, with its shadow, runs on past the frame's edge from a pen near the
// top, whatever the frame's shape, the hand's size and side.
TEST_F(PaintHandEngine, AGalleryHandsSleeveLeavesTheFrame) {
    project.sleeve = Sleeve::Hoodie;
    TextureStore store;
    for (const char* id : {"twemoji", "soft3d-medium"}) {
        for (const test::FrameShape& shape : test::frame_shapes) {
            for (const float hand_size : {0.3f, 1.0f}) {
                for (const bool left : {false, true}) {
                    SCOPED_TRACE(::testing::Message() << id << ", " << shape.name << ", size "
                                                      << hand_size << (left ? ", left" : ""));
                    project.hand_asset = id;
                    project.hand_size = hand_size;
                    project.left_handed = left;
                    const test::ArmMarks marks = test::arm_marks(
                        *this, store, shape.width, shape.height, test::pen_near_top(shape, left));
                    EXPECT_GE(marks.border, 4);
                    EXPECT_FALSE(marks.shadow_ends_inside);
                }
            }
        }
    }
}

// An own SVG hand, 70 by 100: an arm slanting from the pen tip near the top-left corner down
// across the bottom edge, carried on past the frame with its shadow.
TEST_F(PaintHandEngine, AnOwnVectorHandsArmLeavesTheFrame) {
    project.hand_look = HandLook::Photo;
    const std::string path = (root.path() / "arm.svg").string();
    test::write_file(path,
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"70\" height=\"100\">"
                     "<polygon points=\"2,3 22,3 62,100 42,100\" fill=\"#e0b4a0\"/></svg>");
    project.hand_photo = HandPhoto{.path = path, .tip = {12.0f / 70, 0.03f}, .scale = 1};
    TextureStore store;
    for (const test::FrameShape& shape : test::frame_shapes) {
        for (const bool left : {false, true}) {
            SCOPED_TRACE(::testing::Message() << shape.name << (left ? ", left" : ""));
            project.left_handed = left;
            const Vec2 along = Vec2{left ? -0.4f : 0.4f, 1.0f} / std::hypot(0.4f, 1.0f);
            const test::ArmMarks marks = test::arm_marks(*this, store, shape.width, shape.height,
                                                         test::pen_near_top(shape, left), along);
            EXPECT_GE(marks.border, 4);
            EXPECT_FALSE(marks.shadow_ends_inside);
            EXPECT_EQ(marks.breaks, 0) << "the picture meets its arm";
        }
    }
}

// An own vector hand: probed once for its size and frames, rendered at its own shape with the
// longer side in steps of 32 pixels, drawn at its own aspect and, animated, at the frame of the
// board time.
TEST_F(PaintHandEngine, AnOwnVectorHandKeepsItsFactsAndAnimates) {
    project.hand_look = HandLook::Photo;
    project.hand_shadow = false;
    const struct {
        const char* file;
        float t;
        VectorInfo info;
        std::string frame;
        float aspect;
        const char* pixels;
    } cases[] = {
        {"wide.svg", 1.0f, {20, 10, 0, 0}, "0", 2.0f, "480x240"},
        {"sliding_bar.json", 2.5f, {64, 64, 90, 3}, "75", 1.0f, "256x256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = fixture(c.file);
        project.hand_photo = HandPhoto{.path = path, .tip = {0.5f, 0.5f}, .scale = 1};
        gfx::Painter painter = recorder();
        paint(painter, pen, 0.5f, c.t);
        ASSERT_TRUE(board.vector_info.contains(path));
        const VectorInfo& info = board.vector_info.at(path);
        EXPECT_EQ(info.width, c.info.width);
        EXPECT_EQ(info.height, c.info.height);
        EXPECT_EQ(info.frames, c.info.frames);
        const float h = 0.5f * 460.0f;
        const std::string key = fmt::format("{}@{}@{}", path, c.frame, c.pixels);
        EXPECT_TRUE(board.vector_frames.contains(key)) << key;
        const auto meshes = gfx::shapes_of<gfx::Mesh>(painter);
        ASSERT_EQ(meshes.size(), 1u) << "the picture, turned by the sway";
        const float width = std::hypot(meshes[0].vertices[1].pos.x - meshes[0].vertices[0].pos.x,
                                       meshes[0].vertices[1].pos.y - meshes[0].vertices[0].pos.y);
        EXPECT_NEAR(width, h * c.aspect, 1e-2f);
    }
    EXPECT_FALSE(board.wants_engine);
}

// A file the loaded engine cannot read keeps zeros as its facts, so it is not probed again, and
// shows the drawn hand without asking for an engine.
TEST_F(PaintHandEngine, AnUnreadableOwnVectorHandIsTheDrawnHand) {
    project.hand_look = HandLook::Photo;
    const std::string path = fixture("garbage.svg");
    project.hand_photo = HandPhoto{.path = path, .tip = {0.5f, 0.5f}, .scale = 1};
    gfx::Painter painter = recorder();
    paint(painter, pen, 0.5f, 0.0f);
    gfx::Painter drawn = recorder();
    paint_vector_hand(drawn, pen, 0.5f, hand_style(project, 0.0f));
    test::expect_same_shapes(test::flat_shapes(painter), test::flat_shapes(drawn));
    ASSERT_TRUE(board.vector_info.contains(path));
    EXPECT_EQ(board.vector_info.at(path).width, 0.0f);
    EXPECT_FALSE(board.wants_engine);
}

// Every look in both hands, each holding its pen on the red cross.
TEST_F(PaintHandEngine, EveryLookHoldsThePenAtTheTip) {
    std::vector<test::HandCell> cells;
    const auto add = [&](std::string caption, HandLook look, std::string asset) {
        for (const bool left : {false, true}) {
            cells.push_back({caption + (left ? ", left" : ""), left,
                             [this, look, asset, left](gfx::Painter& painter, Vec2 tip) {
                                 project.hand_look = look;
                                 project.hand_asset = asset;
                                 project.left_handed = left;
                                 paint(painter, tip, 0.3f, 0.0f);
                             }});
        }
    };
    add("drawn", HandLook::Classic, "");
    add("shaded", HandLook::Realistic, "");
    for (const HandAsset& row : gallery_hands())
        add(std::string(row.id), HandLook::Asset, std::string(row.id));
    const test::Sheet sheet = test::paint_hand_sheet(cells, 6, textures);
    test::expect_matches_golden(fs::path(TAV_SOURCE_DIR) / "tests/board/golden/hands.png",
                                sheet.width, sheet.height, sheet.bytes);
}

}  // namespace
}  // namespace tav
