#include "app/board_items.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/board_geometry.h"
#include "app/board_paint.h"
#include "raster/painter_raster.h"
#include "render/fonts/font_context.h"

namespace tav {
namespace {

constexpr gfx::Rect view_rect{{0.0f, 0.0f}, {480.0f, 270.0f}};

struct ItemsBoard {
    Project project;
    FontContext fonts = build_font_context({});
    gfx::Textures store;
    BoardTextures textures;
    GuiContext gui{.fonts = fonts, .textures = store, .repaint = {}};
    KeptBoardItems kept;
    float zoom = 1.0f;

    ItemsBoard() {
        Element bulb;
        bulb.kind = Drawing{"Light bulb"};
        bulb.pos = {-500.0f, 0.0f};
        Element text;
        text.kind = Text{"Hello", 64.0f, "Clean"};
        Element picture;
        picture.kind = Image{"/nowhere/picture.png", 200.0f, 100.0f};
        picture.pos = {500.0f, 200.0f};
        for (Element e : {bulb, text, picture, bulb}) {
            e.id = project.next_id++;
            project.elements.push_back(e);
        }
        project.elements[3].pos = {300.0f, -300.0f};
    }

    // One frame of the board's items; the frame's pixels.
    std::vector<uint8_t> frame() {
        fonts.fonts.begin_frame();
        gfx::Painter painter(view_rect, 1.0f);
        const BoardViewport view = make_board_viewport(view_rect, {}, zoom, project.shape);
        paint_board_view(project, std::nullopt, std::nullopt, view, textures, gui, kept, painter);
        const auto w = static_cast<uint32_t>(view_rect.width());
        const auto h = static_cast<uint32_t>(view_rect.height());
        std::vector<uint8_t> pixels(std::size_t{w} * h * 4, 0);
        TextureStore raster_store;
        rasterise_painter(painter, fonts.fonts, store, raster_store, pixels, w, h);
        return pixels;
    }
};

// Drawings and texts are painted once and drawn again from what was kept, to the same pixels;
// the picture, whose texture may arrive later, is painted every frame.
TEST(BoardItems, OnlyChangedItemsArePaintedAgain) {
    ItemsBoard b;
    const std::vector<uint8_t> first = b.frame();
    EXPECT_EQ(b.kept.painted, 4u);
    EXPECT_EQ(b.kept.items.size(), 3u);
    EXPECT_EQ(b.frame(), first);
    EXPECT_EQ(b.kept.painted, 1u);

    b.project.elements[0].pos.x += 1.0f;
    b.frame();
    EXPECT_EQ(b.kept.painted, 2u);
    b.project.elements[1].rotation = 10.0f;
    b.frame();
    EXPECT_EQ(b.kept.painted, 2u);
    // A NaN field counts as unchanged, as in the edit history.
    b.project.elements[3].draw_secs = std::numeric_limits<float>::quiet_NaN();
    b.frame();
    b.frame();
    EXPECT_EQ(b.kept.painted, 1u);

    b.zoom = 1.5f;
    b.frame();
    EXPECT_EQ(b.kept.painted, 4u);
    b.project.left_handed = !b.project.left_handed;
    b.frame();
    EXPECT_EQ(b.kept.painted, 4u);
    // A cleared atlas leaves kept text unfit for painting.
    b.fonts.fonts.begin_fresh_frame();
    b.frame();
    EXPECT_EQ(b.kept.painted, 4u);

    b.project.elements.erase(b.project.elements.begin());
    b.frame();
    EXPECT_EQ(b.kept.painted, 1u);
    EXPECT_EQ(b.kept.items.size(), 2u);
    EXPECT_FALSE(b.kept.items.contains(1));
}

// An item moved back and forth is drawn where it stands, like a board painted anew.
TEST(BoardItems, KeptFramesMatchFreshOnes) {
    ItemsBoard b;
    b.frame();
    for (const float x : {40.0f, -40.0f}) {
        b.project.elements[1].pos.x = x;
        const std::vector<uint8_t> kept = b.frame();
        ItemsBoard fresh;
        fresh.project = b.project;
        EXPECT_EQ(kept, fresh.frame()) << x;
    }
}

}  // namespace
}  // namespace tav
