/*
 * Paints a one-drawing project through paint_scene into a recording painter and judges the scene
 * by the shapes it leaves: how many, of which kind, in which order and under which clip. The
 * fixture holds the project, fonts, textures and GUI context, so a test changes the project or
 * prepares textures first and paints afterwards. The hand is found by counting: item_shapes paints
 * one element alone with the same camera and clip, and the scene's count without its background is
 * held against that.
 */
#include <cmath>
#include <variant>

#include <gtest/gtest.h>

#include "board/glide_morph_p.h"
#include "board/paint_scene.h"
#include "board/prepare_textures.h"
#include "cards/browser_search.h"
#include "library/drawing_art.h"
#include "model/board_width.h"
#include "model/camera_path.h"
#include "model/timing.h"
#include "render/board_viewport.h"
#include "render/element_size.h"
#include "render/item_painter.h"

namespace tav {
namespace {

// The target rectangle starts at (40, 60) and is smaller than the 2000 by 1200 painter, so a clip
// left at the painter's own bounds fails the clipping test.
class PaintSceneTest : public ::testing::Test {
  protected:
    PaintSceneTest() {
        Element element = new_element(project, Drawing{"Light bulb"}, {960, 540});
        project.elements.push_back(element);
    }

    // Records into a new painter on each call, so two results can be compared by size. It prepares
    // no textures itself.
    std::vector<gfx::ClippedShape> paint(float t, bool skip_background) {
        gfx::Painter painter({{0, 0}, {2000, 1200}}, 1.0f);
        paint_scene(board, gui, painter, project, rect, t, false, skip_background);
        return painter.shapes();
    }

    Project project = new_project();
    FontContext fonts = build_font_context({});
    gfx::Textures store;
    // Built from `fonts` and `store`, which must stay declared above it because members are
    // initialised in declaration order.
    GuiContext gui{.fonts = fonts, .textures = store, .repaint = {}};
    BoardTextures board;
    const gfx::Rect rect{{40, 60}, {1000, 600}};
};

TEST_F(PaintSceneTest, AnItemNotYetRevealedIsNotPainted) {
    EXPECT_TRUE(paint(0.0f, true).empty());
    // No grain here: prepare_item_textures has not run, unlike in the next test, where the grain
    // is a third shape.
    ASSERT_EQ(paint(0.0f, false).size(), 2u);  // the fill and the vignette
}

TEST_F(PaintSceneTest, BackgroundAndVignetteOnlyWhenNotSkipped) {
    prepare_item_textures(board, gui, project);
    // The end of the timeline, when the drawing has been revealed and adds shapes of its own.
    const float done = timeline_secs(project);
    const auto items = paint(done, true);
    ASSERT_FALSE(items.empty());

    const auto whole = paint(done, false);
    ASSERT_EQ(whole.size(), items.size() + 3);  // fill, grain, vignette
    const auto* fill = std::get_if<gfx::RectShape>(&whole[0].shape);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->rect, rect);
    // The order matters as much as the count: the grain lies directly on the fill, under the
    // items, and the vignette comes last, over them.
    EXPECT_TRUE(std::holds_alternative<gfx::TexturedRectShape>(whole[1].shape));
    EXPECT_TRUE(std::holds_alternative<gfx::Mesh>(whole.back().shape));

    project.vignette = false;
    EXPECT_EQ(paint(done, false).size(), items.size() + 2);
}

TEST_F(PaintSceneTest, EverythingIsClippedToTheRectangle) {
    // Captions are switched on so that their shapes go through the same check as the background
    // and the item.
    project.captions = true;
    for (const auto& shape : paint(timeline_secs(project) / 2, false)) {
        EXPECT_GE(shape.clip.min.x, rect.min.x);
        EXPECT_GE(shape.clip.min.y, rect.min.y);
        EXPECT_LE(shape.clip.max.x, rect.max.x);
        EXPECT_LE(shape.clip.max.y, rect.max.y);
    }
}

// The shapes of `element` painted on its own as the scene paints it at `t`, with or without the
// pen: what the scene paints beyond these is the hand.
std::size_t item_shapes(const Project& project, FontContext& fonts, const BoardTextures& board,
                        gfx::Textures& store, gfx::Rect rect, float t, const Element& element,
                        float p, float e, bool hand) {
    const BoardState state = camera_at(project, t, item_measure(fonts));
    BoardTextureSource textures(board, store);
    const PaintContext context{.boil_frame = std::nullopt,
                               .fonts = fonts,
                               .left_handed = project.left_handed,
                               .motion = project.motion,
                               .find_drawing = library_drawing,
                               .textures = &textures,
                               .browser_found = browser_available};
    const BoardViewport view{.rect = rect,
                             .centre = state.view.center,
                             .zoom = state.view.zoom,
                             .board_width = board_width(project.shape)};
    // The same painter size and clip as the fixture's paint(). The child's shapes are counted
    // through its parent.
    gfx::Painter painter({{0, 0}, {2000, 1200}}, 1.0f);
    gfx::Painter clipped = painter.child(rect);
    paint_element(clipped, context, view, element, p, e, 0.0f, hand);
    return painter.shapes().size();
}

TEST_F(PaintSceneTest, TheHandHoldsThePenOfTheItemBeingDrawn) {
    const StepTimes step = step_times(project.elements, 0);
    // Halfway through the drawing step, when the item is partly drawn and the pen is on it.
    const float t = std::lerp(step.draw_start, step.draw_end, 0.5f);
    const float p = camera_at(project, t, item_measure(fonts)).items[0].progress;
    const Element& item = project.elements[0];
    const std::size_t alone = item_shapes(project, fonts, board, store, rect, t, item, p, 0, true);
    // The lone item already includes what the element paints with its pen, so a larger count can
    // come only from shapes outside the element.
    EXPECT_GT(paint(t, true).size(), alone) << "the hand";

    // Without a pen the counts must agree exactly, this time against the element painted with
    // `hand` false.
    project.hand = Pen::None;
    EXPECT_EQ(paint(t, true).size(),
              item_shapes(project, fonts, board, store, rect, t, item, p, 0, false));
}

TEST_F(PaintSceneTest, NoHandWhileTheItemDrawnGlides) {
    // Both texts hold the same words in the same size and font, so the glide carries the whole
    // text as a single copy.
    project.elements[0].kind = Text{"Same words", 40, "Clean"};
    Element glide = new_element(project, Text{"Same words", 40, "Clean"}, {960, 800});
    glide.reveal = Reveal::Glide;
    project.elements.push_back(glide);
    const StepTimes step = step_times(project.elements, 1);
    const float t = std::lerp(step.draw_start, step.draw_end, 0.5f);
    const BoardState state = camera_at(project, t, item_measure(fonts));
    // The camera still names the gliding item as the one under the pen. These two checks make sure
    // that the missing hand is due to the glide and not to an idle pen.
    ASSERT_EQ(state.pen_item, std::optional<std::size_t>(1));
    ASSERT_EQ(state.items[1].glide_from, std::optional<std::size_t>(0));
    const auto copies = glide_morph(fonts, project.elements[1], project.elements[0],
                                    state.items[1].progress, project.motion, 1920, state.view.zoom);
    ASSERT_EQ(copies.size(), 1u);
    // The scene amounts to that one copy, painted complete (progress 1) and without a pen. A hand,
    // or the first text painted as well, would raise the count.
    EXPECT_EQ(paint(t, true).size(),
              item_shapes(project, fonts, board, store, rect, t, copies[0].element, 1, 0, false));
}

}  // namespace
}  // namespace tav
