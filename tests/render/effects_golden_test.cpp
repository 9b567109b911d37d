// The item painter's entrances, exits and emphases on three contact sheets: the light bulb in
// every cell, painted through `paint_element` at one telling moment of each effect with the
// effect's name under it, rasterised and compared with the sheets checked in beside this file.
// Each cell is its own view of the board, so entrances and exits come from and go to its edges.
// A pale copy of the bulb at rest shows where the effect is heading, a red dot the pen tip and a
// blue dot an anchor away from the centre. TAV_UPDATE_GOLDEN=1 rewrites the sheets: look at every
// cell there before committing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "export/painter_raster.h"
#include "library/drawing_art.h"
#include "render/board_viewport.h"
#include "render/element_size.h"
#include "render/item_painter.h"
#include "tests/export/golden.h"
#include "tests/gfx/font_test_fonts.h"
#include "tests/render/effect_fixture.h"

namespace tav {
namespace {

constexpr float cell_width = 160.0f;
constexpr float cell_height = 90.0f;
constexpr float caption_height = 14.0f;
// Board units across a cell: the drawing's 220-unit box covers 55 of the cell's 90 units.
constexpr float board_across_cell = 640.0f;
constexpr Vec2 board_place{960, 540};

constexpr gfx::Color32 ink_at_rest{212, 216, 228, 255};
constexpr gfx::Color32 frame_colour{222, 222, 228, 255};
constexpr gfx::Color32 caption_colour{80, 80, 92, 255};
constexpr gfx::Color32 tip_colour{220, 30, 30, 255};
constexpr gfx::Color32 anchor_colour{40, 90, 220, 255};

struct Cell {
    std::string caption;
    Element element;
    float p = 1.0f;
    float e = 0.0f;
    float t = 0.0f;
};

struct Sheet {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;
};

FontContext& fonts() {
    static FontContext context = build_font_context({});
    return context;
}

Element light_bulb() {
    Element element = test::element_of(Drawing{"Light bulb"});
    element.pos = board_place;
    element.color = {30, 38, 70};
    element.draw_secs = 2;
    return element;
}

// Paints the cells row by row, `columns` to a row, each with its caption under it.
Sheet paint_sheet(const std::vector<Cell>& cells, uint32_t columns) {
    const auto rows = static_cast<uint32_t>((cells.size() + columns - 1) / columns);
    Sheet sheet{.width = static_cast<uint32_t>(columns * cell_width),
                .height = static_cast<uint32_t>(rows * (cell_height + caption_height)),
                .bytes = {}};
    const PaintContext context{.boil_frame = std::nullopt,
                               .fonts = fonts(),
                               .left_handed = false,
                               .motion = Motion::Lively,
                               .find_drawing = library_drawing};
    gfx::Painter painter({{0, 0}, {float(sheet.width), float(sheet.height)}}, 1.0f);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Cell& cell = cells[i];
        const Vec2 corner{static_cast<float>(i % columns) * cell_width,
                          static_cast<float>(i / columns) * (cell_height + caption_height)};
        const gfx::Rect rect{corner, {corner.x + cell_width, corner.y + cell_height}};
        painter.add_rect(
            {{rect.min.x + 0.5f, rect.min.y + 0.5f}, {rect.max.x - 0.5f, rect.max.y - 0.5f}}, 0.0f,
            gfx::Color32{}, {1.0f, frame_colour});

        gfx::Painter inside = painter.child(rect);
        const BoardViewport view{
            .rect = rect, .centre = board_place, .board_width = board_across_cell};
        Element at_rest = cell.element;
        at_rest.color = {ink_at_rest.r, ink_at_rest.g, ink_at_rest.b};
        at_rest.emphasis = Emphasis::None;
        paint_element(inside, context, view, at_rest, 1, 0, -1, false);
        const auto tip =
            paint_element(inside, context, view, cell.element, cell.p, cell.e, cell.t, true);
        if (tip) inside.add_circle(*tip, 2.0f, tip_colour);
        const Vec2 anchor = cell.element.anchor;
        if (anchor.x != 0.5f || anchor.y != 0.5f) {
            const float s = pixels_per_board_unit(view);
            const Size size = element_size(fonts(), cell.element);
            const Vec2 centre = board_to_screen(view, cell.element.pos);
            inside.add_circle({centre.x + (anchor.x - 0.5f) * size.w * s,
                               centre.y + (anchor.y - 0.5f) * size.h * s},
                              1.5f, anchor_colour);
        }

        const auto label =
            fonts().fonts.layout(gfx::test::text_job(cell.caption, "Clean", 10.0f), 1.0f);
        painter.add_text(label,
                         {corner.x + (cell_width - label->size.x) / 2.0f, corner.y + cell_height},
                         0.0f, caption_colour);
    }
    sheet.bytes.assign(std::size_t{sheet.width} * sheet.height * 4, 255);
    gfx::Textures textures;
    TextureStore store;
    rasterise_painter(painter, fonts().fonts, textures, store, sheet.bytes, sheet.width,
                      sheet.height);
    return sheet;
}

void expect_sheet(const Sheet& sheet, const char* name) {
    test::expect_matches_golden(
        std::filesystem::path(TAV_SOURCE_DIR) / fmt::format("tests/render/golden/{}.png", name),
        sheet.width, sheet.height, sheet.bytes);
}

// Four tenths into every entrance, the hand on, anchored at the bulb's top right corner: the
// scaling and turning entrances pivot there, FromAnchor comes from up and to the right and the
// wipes (the three text entrances wipe a drawing) start on the right.
TEST(EffectsGolden, EveryEntranceFourTenthsIn) {
    std::vector<Cell> cells;
    for (std::size_t r = 0; r < enum_count<Reveal>; ++r) {
        Element element = light_bulb();
        element.reveal = static_cast<Reveal>(r);
        element.anchor = {1, 0};
        cells.push_back({std::string(enum_name(element.reveal)), element, 0.4f, 0, 0});
    }
    expect_sheet(paint_sheet(cells, 6), "entrances");
}

// Halfway out of every exit: the slides have gone an eighth of their way, past their wind-up.
TEST(EffectsGolden, EveryExitHalfwayOut) {
    std::vector<Cell> cells;
    for (std::size_t x = 0; x < enum_count<Exit>; ++x) {
        Element element = light_bulb();
        element.exit = static_cast<Exit>(x);
        std::string caption(enum_name(element.exit));
        if (element.exit == Exit::SlideOutAngle) {
            element.exit_angle = 120;
            caption += " 120°";
        } else if (element.exit == Exit::TowardAnchor) {
            element.anchor = {0, 0};
            caption += ", top left";
        }
        cells.push_back({caption, element, 1, 0.5f, 5});
    }
    expect_sheet(paint_sheet(cells, 4), "exits");
}

// The marks part-way grown at 0.3 s; the moving emphases near their furthest at 0.7 s, once the
// drawn bulb's settle is over.
TEST(EffectsGolden, EveryEmphasisOnTheBoard) {
    std::vector<Cell> cells;
    for (std::size_t m = 0; m < enum_count<Emphasis>; ++m) {
        Element element = light_bulb();
        element.emphasis = static_cast<Emphasis>(m);
        const bool grows = element.emphasis == Emphasis::Underline ||
                           element.emphasis == Emphasis::Circle ||
                           element.emphasis == Emphasis::Highlight;
        const float t = grows ? 0.3f : 0.7f;
        cells.push_back(
            {fmt::format("{}, {} s", enum_name(element.emphasis), t), element, 1, 0, t});
    }
    expect_sheet(paint_sheet(cells, 4), "emphases");
}

}  // namespace
}  // namespace tav
