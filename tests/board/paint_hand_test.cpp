// The hand on a board without a vector engine: the choice of figure, the raster pictures and every
// fallback. The SVG and Lottie pictures drawn by a real engine are in engine/.
#include "board/paint_hand.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/vec2_ops.h"
#include "board/picture_hand.h"
#include "board/prepare_textures.h"
#include "gfx/png.h"
#include "gfx/recording.h"
#include "render/decode_picture.h"
#include "render/gallery_hands.h"
#include "render/shaded_hand.h"
#include "render/thorvg/thorvg_slot.h"
#include "tests/base/vec2_near.h"
#include "tests/board/frame_edge.h"
#include "tests/board/hand_world.h"
#include "tests/render/hand_shapes.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

constexpr Vec2 pen{500, 400};
constexpr float size = 0.5f;

class PaintHand : public ::testing::Test, public test::HandWorld {
  protected:
    PaintHand() : HandWorld(nullptr) {}

    void SetUp() override {
        ASSERT_FALSE(thorvg_loaded()) << "these cases need a process without a vector engine";
    }

    std::vector<test::FlatShape> painted(float t = 0.0f) {
        gfx::Painter painter = recorder();
        paint(painter, pen, size, t);
        return test::flat_shapes(painter);
    }

    // What a hand painter of the render layer draws for this project.
    template <class Paint>
    std::vector<test::FlatShape> expected(Paint&& paint_figure, float s, float t = 0.0f) {
        gfx::Painter painter = recorder();
        paint_figure(painter, pen, s, hand_style(project, t));
        return test::flat_shapes(painter);
    }
};

TEST(HandSizes, VectorPicturesRenderInStepsOf32Pixels) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        float pixels;
        uint32_t size;
    } cases[] = {
        {380, 384},   {760, 768},    {20, 64},     {64, 64},     {65, 96},
        {384, 384},   {384.5f, 416}, {0, 64},      {-40, 64},    {std::nanf(""), 64},
        {1500, 1504}, {1536, 1536},  {1537, 1536}, {1e9f, 1536}, {inf, 1536},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hand_pixel_size(c.pixels), c.size) << c.pixels;
}

TEST(HandSizes, AnAnimatedHandLoopsWithTheBoardTime) {
    const struct {
        VectorInfo info;
        float t;
        float frame;
    } cases[] = {
        {{100, 100, 60, 2}, 2.5f, 15},  // 30 frames a second: frame 75 of 60
        {{100, 100, 60, 0}, 2.5f, 15},  // no duration: 30 a second
        {{100, 100, 90, 3}, 2.9f, 87},  // floor, not round
        {{100, 100, 24, 2}, 1.0f, 12},  // 12 a second
        {{100, 100, 0, 2}, 2.5f, 0},    // a still picture
        {{100, 100, std::nanf(""), 2}, 2.5f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.info.frames << " frames in " << c.info.duration);
        EXPECT_EQ(hand_frame_position(c.info, c.t), c.frame);
    }
}

TEST_F(PaintHand, PenNoneDrawsNothingWhateverTheLook) {
    project.hand = Pen::None;
    project.hand_photo = HandPhoto{.path = "/nowhere/hand.svg", .tip = {0, 0}, .scale = 1};
    for (const HandLook look : {HandLook::Classic, HandLook::Asset, HandLook::Realistic,
                                HandLook::Cartoon, HandLook::Photo}) {
        project.hand_look = look;
        EXPECT_TRUE(painted(1.0f).empty()) << static_cast<int>(look);
    }
    EXPECT_FALSE(board.wants_engine);
}

// Classic and Cartoon draw the same drawn hand, Realistic the shaded one, at the hand size held to
// 0.3..3 times the size factor.
TEST_F(PaintHand, TheLookPicksTheFigureAtTheHeldSize) {
    const struct {
        HandLook look;
        float hand_size;
        float s;
        bool shaded;
    } cases[] = {
        {HandLook::Classic, 1.0f, size, false},
        {HandLook::Cartoon, 1.0f, size, false},
        {HandLook::Realistic, 1.0f, size, true},
        {HandLook::Classic, 0.1f, 0.3f * size, false},
        {HandLook::Realistic, 5.0f, 3.0f * size, true},
        {HandLook::Cartoon, 2.0f, 2.0f * size, false},
        {HandLook::Classic, std::nanf(""), 0.3f * size, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << static_cast<int>(c.look) << " at " << c.hand_size);
        project.hand_look = c.look;
        project.hand_size = c.hand_size;
        project.sleeve = Sleeve::Hoodie;
        const auto figure = c.shaded ? expected(paint_shaded_hand, c.s, 1.5f)
                                     : expected(paint_vector_hand, c.s, 1.5f);
        test::expect_same_shapes(painted(1.5f), figure);
    }
}

// A new project shows the first gallery row, our picture, placed by its pen-tip point; its shadow
// falls down and outward; a left hand is the picture mirrored with the tip still on the pen.
TEST_F(PaintHand, ANewProjectShowsTheRasterGalleryHand) {
    const HandAsset& photo = gallery_hands()[0];
    for (const std::string id : {"", "no-such-hand", "Photo-marker"}) {
        for (const bool left : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "'" << id << "'" << (left ? " left" : " right"));
            project.hand_asset = id;
            project.left_handed = left;
            const std::vector<test::FlatShape> shapes = painted();
            // No sleeve: the shadows of the arm beyond the picture and of the picture, the arm
            // carried on from the picture's bottom edge with its two sides, the picture.
            ASSERT_EQ(shapes.size(), 6u);
            EXPECT_EQ(shapes[0].kind, "polygon");
            EXPECT_TRUE(shapes[0].colours.at(0) == (gfx::Color32{0, 0, 0, 55}));
            EXPECT_EQ(shapes[2].kind, "mesh");
            const TextureHandle texture = board.hand_pictures.at("photo-marker");
            const ItemTexture item = texture->texture();
            const float h = size * 330.0f * photo.scale;
            const float w = h * static_cast<float>(item.width) / static_cast<float>(item.height);
            const float tip_x = left ? 1.0f - photo.tip_x : photo.tip_x;
            const Vec2 min{pen.x - tip_x * w, pen.y - photo.tip_y * h};
            const Vec2 shadow{(left ? -0.05f : 0.05f) * h, 0.08f * h};
            const std::vector<Vec2> uv =
                left ? std::vector<Vec2>{{1, 0}, {0, 1}} : std::vector<Vec2>{{0, 0}, {1, 1}};
            const test::FlatShape picture{
                "image", {min, min + Vec2{w, h}}, {gfx::white}, {}, uv, {}, item.id};
            test::FlatShape silhouette = picture;
            silhouette.points = {min + shadow, min + Vec2{w, h} + shadow};
            silhouette.colours = {{0, 0, 0, 55}};
            test::expect_same_shapes({shapes[1], shapes[5]}, {silhouette, picture});
        }
    }
    EXPECT_EQ(board.hand_pictures.size(), 1u);
    EXPECT_FALSE(board.wants_engine);
}

// The picture turns about the pen by 0.8 of the drawn hand's sway, the same way for either hand.
TEST_F(PaintHand, APictureSwaysAboutThePen) {
    project.hand_shadow = false;
    const float t = 1.0f;
    const float angle = 0.8f * (0.012f * std::sin(4.3f * t) + 0.03f * std::sin(1.7f * t));
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        project.left_handed = left;
        gfx::Painter still_painter = recorder();
        paint(still_painter, pen, size, 0.0f);
        const auto still = gfx::shapes_of<gfx::TexturedRectShape>(still_painter).at(0);
        gfx::Painter swayed_painter = recorder();
        paint(swayed_painter, pen, size, t);
        const auto swayed = gfx::shapes_of<gfx::Mesh>(swayed_painter).back();
        ASSERT_EQ(swayed.vertices.size(), 4u);
        const Vec2 corners[] = {still.rect.min,
                                {still.rect.max.x, still.rect.min.y},
                                still.rect.max,
                                {still.rect.min.x, still.rect.max.y}};
        for (std::size_t k = 0; k < 4; ++k) {
            const Vec2 from = corners[k] - pen;
            const Vec2 turned{from.x * std::cos(angle) - from.y * std::sin(angle),
                              from.y * std::cos(angle) + from.x * std::sin(angle)};
            test::expect_near(swayed.vertices[k].pos, pen + turned, 1e-2f);
        }
    }
}

// Whatever the frame's shape, the hand's size and side, the arm and its shadow run on past the
// frame's edge from a pen near the top; none ends inside the frame.
TEST_F(PaintHand, TheArmLeavesTheFrameFromAPenNearTheTop) {
    const struct {
        const char* what;
        HandLook look;
        Sleeve sleeve;
    } looks[] = {
        {"drawn", HandLook::Classic, Sleeve::BlueShirt},
        {"drawn bare", HandLook::Cartoon, Sleeve::BareArm},
        {"shaded", HandLook::Realistic, Sleeve::Suit},
        {"shaded bare", HandLook::Realistic, Sleeve::BareArm},
        {"real hand picture", HandLook::Asset, Sleeve::BlueShirt},
    };
    TextureStore store;
    for (const auto& look : looks) {
        for (const test::FrameShape& shape : test::frame_shapes) {
            for (const float hand_size : {0.3f, 1.0f}) {
                for (const bool left : {false, true}) {
                    SCOPED_TRACE(::testing::Message()
                                 << look.what << ", " << shape.name << ", size " << hand_size
                                 << (left ? ", left" : ""));
                    project.hand_look = look.look;
                    project.sleeve = look.sleeve;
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

TEST(PictureHandSleeve, RunsFromTheWristOutwardAndDown) {
    const gfx::Rect rect{{0, 0}, {100, 100}};
    const SleeveAttachment wrist{0.9f, 0.5f, 0.9f};
    const float quarter = std::numbers::pi_v<float> / 2;
    const struct {
        const char* what;
        bool left;
        float angle;
        std::array<Vec2, 4> sleeve;
        std::array<Vec2, 4> cuff;
    } cases[] = {
        {"right",
         false,
         0,
         {{{85, 50}, {485, 208}, {485, 268}, {85, 90}}},
         {{{85, 49}, {99, 54.88f}, {99, 96.88f}, {85, 91}}}},
        {"left: from the mirrored wrist, outward to the left, corners reversed",
         true,
         0,
         {{{15, 90}, {-385, 268}, {-385, 208}, {15, 50}}},
         {{{15, 91}, {1, 96.88f}, {1, 54.88f}, {15, 49}}}},
        {"turned a quarter about the pivot",
         false,
         quarter,
         {{{-50, 85}, {-208, 485}, {-268, 485}, {-90, 85}}},
         {{{-49, 85}, {-54.88f, 99}, {-96.88f, 99}, {-91, 85}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto sleeve = sleeve_quad(rect, {0, 0}, c.angle, c.left, wrist);
        const auto cuff = cuff_quad(rect, {0, 0}, c.angle, c.left, wrist);
        for (std::size_t k = 0; k < 4; ++k) {
            test::expect_near(sleeve[k], c.sleeve[k], 1e-3f);
            test::expect_near(cuff[k], c.cuff[k], 1e-3f);
        }
    }
}

// An SVG gallery hand without an engine: the drawn hand in its place, the engine asked for on
// every frame, and the picture's file put into the data folder for when the engine comes.
TEST_F(PaintHand, AnSvgGalleryHandWithoutAnEngineIsTheDrawnHand) {
    project.hand_asset = "soft3d-medium";
    const auto drawn = expected(paint_vector_hand, size, 0.5f);
    const fs::path file = hands_folder() / "fluent-color-medium.svg";
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        board.wants_engine = false;
        fs::remove_all(hands_folder());
        test::expect_same_shapes(painted(0.5f), drawn);
        EXPECT_TRUE(board.wants_engine);
        EXPECT_TRUE(fs::exists(file));
    }
    EXPECT_TRUE(board.vector_frames.empty());
}

// The user's own picture: a raster one is taken from the prepared textures, never decoded here.
TEST_F(PaintHand, AnOwnRasterHandComesFromThePreparedTextures) {
    project.hand_look = HandLook::Photo;
    project.hand_shadow = false;
    const auto drawn = expected(paint_vector_hand, size);

    project.hand_photo = std::nullopt;
    test::expect_same_shapes(painted(), drawn);

    const std::string path = (root.path() / "hand.png").string();
    project.hand_photo = HandPhoto{.path = path, .tip = {0.25f, 0.1f}, .scale = 0.05f};
    test::expect_same_shapes(painted(), drawn);  // not prepared
    board.textures[path] = nullptr;
    test::expect_same_shapes(painted(), drawn);  // prepared, nothing to show
    EXPECT_FALSE(board.wants_engine);

    const std::vector<uint8_t> rgba(40 * 80 * 4, 200);
    board.textures[path] = make_texture(textures, 40, 80, rgba);
    const auto images = painted();
    ASSERT_EQ(images.size(), 1u);
    const float h = 0.1f * size * 460.0f;  // the scale held at 0.1
    const float w = 0.5f * h;
    const Vec2 min{pen.x - 0.25f * w, pen.y - 0.1f * h};
    test::expect_same_shapes(images, {{"image",
                                       {min, min + Vec2{w, h}},
                                       {gfx::white},
                                       {},
                                       {{0, 0}, {1, 1}},
                                       {},
                                       board.textures[path]->texture().id}});
}

// The user's own picture: 70 by 100 pixels, a slanting skin-coloured arm running from the pen
// tip near the top-left corner down to the bottom edge, or a blob with its tip on top that touches
// no edge. The arm leaving the bottom edge is carried on past the frame with its shadow; the
// blob is the picture alone.
TEST_F(PaintHand, AnOwnPicturesArmLeavesTheFrameFromAPenNearTheTop) {
    constexpr uint32_t w = 70;
    constexpr uint32_t h = 100;
    const auto arm = [](float x, float y) { return y >= 3 && std::fabs(x - 12 - 0.4f * y) < 10; };
    const auto blob = [](float x, float y) { return std::hypot((x - 35) / 25, (y - 50) / 45) < 1; };
    const struct {
        const char* what;
        bool (*shape)(float, float);
        Vec2 tip;
        bool leaves;
    } pictures[] = {
        {"an arm down to the bottom edge", arm, {12.0f / w, 3.0f / h}, true},
        {"a floating hand", blob, {0.5f, 0.05f}, false},
    };
    project.hand_look = HandLook::Photo;
    TextureStore store;
    for (const auto& picture : pictures) {
        std::vector<uint8_t> rgba(std::size_t{w} * h * 4, 0);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                if (!picture.shape(x + 0.5f, y + 0.5f)) continue;
                uint8_t* p = &rgba[(std::size_t{y} * w + x) * 4];
                p[0] = 224, p[1] = 180, p[2] = static_cast<uint8_t>(120 + x), p[3] = 255;
            }
        }
        const fs::path path = root.path() / (std::string(picture.what) + ".png");
        ASSERT_TRUE(gfx::write_png(path, w, h, rgba));
        project.hand_photo = HandPhoto{.path = path.string(), .tip = picture.tip, .scale = 1};
        prepare_item_textures(board, gui, project);
        for (const test::FrameShape& shape : test::frame_shapes) {
            for (const bool left : {false, true}) {
                SCOPED_TRACE(::testing::Message()
                             << picture.what << ", " << shape.name << (left ? ", left" : ""));
                project.left_handed = left;
                const Vec2 along = Vec2{left ? -0.4f : 0.4f, 1.0f} / std::hypot(0.4f, 1.0f);
                const test::ArmMarks marks =
                    test::arm_marks(*this, store, shape.width, shape.height,
                                    test::pen_near_top(shape, left), along);
                if (picture.leaves) {
                    EXPECT_GE(marks.border, 4);
                    EXPECT_FALSE(marks.shadow_ends_inside);
                    EXPECT_EQ(marks.breaks, 0);
                } else {
                    EXPECT_EQ(marks.border, 0);
                    for (const test::FlatShape& drawn : painted())
                        EXPECT_EQ(drawn.kind, "image");
                }
            }
        }
    }
}

// An own SVG hand without an engine: the drawn hand, the engine asked for, and nothing kept, so
// it is probed again on the next frame.
TEST_F(PaintHand, AnOwnVectorHandWithoutAnEngineIsTheDrawnHand) {
    project.hand_look = HandLook::Photo;
    const std::string path = (root.path() / "hand.svg").string();
    test::write_file(path,
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
    project.hand_photo = HandPhoto{.path = path, .tip = {0.5f, 0.5f}, .scale = 1};
    test::expect_same_shapes(painted(), expected(paint_vector_hand, size));
    EXPECT_TRUE(board.wants_engine);
    EXPECT_TRUE(board.vector_info.empty());
    EXPECT_TRUE(board.vector_frames.empty());
}

TEST_F(PaintHand, AGalleryPictureIsMadeOncePerHand) {
    const HandAsset& photo = gallery_hands()[0];
    const TextureHandle first = picture_texture(board, textures, photo.id, photo.png);
    ASSERT_TRUE(first);
    const auto decoded = decode_picture_bytes(photo.png);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(first->texture().width, decoded->width);
    EXPECT_EQ(first->texture().height, decoded->height);
    EXPECT_EQ(picture_texture(board, textures, photo.id, photo.png), first);

    const std::vector<uint8_t> garbage{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    EXPECT_FALSE(picture_texture(board, textures, "garbage", garbage));
    EXPECT_FALSE(picture_texture(board, textures, "empty", {}));
    EXPECT_EQ(board.hand_pictures.size(), 1u);
}

}  // namespace
}  // namespace tav
