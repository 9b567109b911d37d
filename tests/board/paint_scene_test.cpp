#include <variant>

#include <gtest/gtest.h>

#include "board/paint_scene.h"
#include "board/prepare_textures.h"
#include "model/timing.h"

namespace tav {
namespace {

class PaintSceneTest : public ::testing::Test {
  protected:
    PaintSceneTest() {
        Element element = new_element(project, Drawing{"Light bulb"}, {960, 540});
        project.elements.push_back(element);
    }

    std::vector<gfx::ClippedShape> paint(float t, bool skip_background) {
        gfx::Painter painter({{0, 0}, {2000, 1200}}, 1.0f);
        paint_scene(board, gui, painter, project, rect, t, false, skip_background);
        return painter.shapes();
    }

    Project project = new_project();
    FontContext fonts = build_font_context({});
    gfx::Textures store;
    GuiContext gui{.fonts = fonts, .textures = store, .repaint = {}};
    BoardTextures board;
    const gfx::Rect rect{{40, 60}, {1000, 600}};
};

TEST_F(PaintSceneTest, AnItemNotYetRevealedIsNotPainted) {
    EXPECT_TRUE(paint(0.0f, true).empty());
    ASSERT_EQ(paint(0.0f, false).size(), 2u);  // the fill and the vignette
}

TEST_F(PaintSceneTest, BackgroundAndVignetteOnlyWhenNotSkipped) {
    prepare_item_textures(board, gui, project);
    const float done = timeline_secs(project);
    const auto items = paint(done, true);
    ASSERT_FALSE(items.empty());

    const auto whole = paint(done, false);
    ASSERT_EQ(whole.size(), items.size() + 3);  // fill, grain, vignette
    const auto* fill = std::get_if<gfx::RectShape>(&whole[0].shape);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->rect, rect);
    EXPECT_TRUE(std::holds_alternative<gfx::TexturedRectShape>(whole[1].shape));
    EXPECT_TRUE(std::holds_alternative<gfx::Mesh>(whole.back().shape));

    project.vignette = false;
    EXPECT_EQ(paint(done, false).size(), items.size() + 2);
}

TEST_F(PaintSceneTest, EverythingIsClippedToTheRectangle) {
    project.captions = true;
    for (const auto& shape : paint(timeline_secs(project) / 2, false)) {
        EXPECT_GE(shape.clip.min.x, rect.min.x);
        EXPECT_GE(shape.clip.min.y, rect.min.y);
        EXPECT_LE(shape.clip.max.x, rect.max.x);
        EXPECT_LE(shape.clip.max.y, rect.max.y);
    }
}

}  // namespace
}  // namespace tav
