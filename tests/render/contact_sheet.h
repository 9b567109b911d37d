#pragma once

// Contact sheets of items painted through `paint_element`, each cell its own view of the board
// with a caption under it, rasterised and compared with pictures checked in beside the tests. A
// pale copy of the item at rest (its lines only) shows where it is heading, a red dot the pen tip
// and a blue dot an anchor away from the centre. TAV_UPDATE_GOLDEN=1 rewrites the sheets: look at
// every cell there before committing.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "library/drawing_art.h"
#include "raster/painter_raster.h"
#include "render/board_viewport.h"
#include "render/element_size.h"
#include "render/item_painter.h"
#include "tests/gfx/font_test_fonts.h"
#include "tests/gfx/golden.h"

namespace tav::test {

struct SheetCell {
    std::string caption;
    Element element;
    float p = 1.0f;
    float e = 0.0f;
    float t = 0.0f;
};

// How a sheet's cells look: their size in pixels, and how many board units across the board
// point `board_place` each cell shows.
struct SheetLook {
    float cell_width = 160.0f;
    float cell_height = 90.0f;
    float caption_height = 14.0f;
    float board_across_cell = 640.0f;  // a drawing's 220-unit box covers 55 of a 90-pixel cell
    Vec2 board_place{960, 540};
    Motion motion = Motion::Lively;
    bool rest_copy = true;  // the pale copy at rest under each item
};

// Where a sheet's pictures come from: the texture source its items ask, and the store that holds
// the source's textures for the rasteriser.
struct SheetPictures {
    TextureSource* source = nullptr;
    gfx::Textures* store = nullptr;
};

struct Sheet {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;
};

inline FontContext& sheet_fonts() {
    static FontContext context = build_font_context({});
    return context;
}

// Paints the cells row by row, `columns` to a row, each with its caption under it.
inline Sheet paint_sheet(const std::vector<SheetCell>& cells, uint32_t columns,
                         const SheetLook& look = {}, SheetPictures pictures = {}) {
    constexpr gfx::Color32 ink_at_rest{212, 216, 228, 255};
    constexpr gfx::Color32 frame_colour{222, 222, 228, 255};
    constexpr gfx::Color32 caption_colour{80, 80, 92, 255};
    constexpr gfx::Color32 tip_colour{220, 30, 30, 255};
    constexpr gfx::Color32 anchor_colour{40, 90, 220, 255};

    const auto rows = static_cast<uint32_t>((cells.size() + columns - 1) / columns);
    Sheet sheet{.width = static_cast<uint32_t>(columns * look.cell_width),
                .height = static_cast<uint32_t>(rows * (look.cell_height + look.caption_height)),
                .bytes = {}};
    const PaintContext context{.boil_frame = std::nullopt,
                               .fonts = sheet_fonts(),
                               .left_handed = false,
                               .motion = look.motion,
                               .find_drawing = library_drawing,
                               .textures = pictures.source};
    gfx::Painter painter({{0, 0}, {float(sheet.width), float(sheet.height)}}, 1.0f);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const SheetCell& cell = cells[i];
        const Vec2 corner{
            static_cast<float>(i % columns) * look.cell_width,
            static_cast<float>(i / columns) * (look.cell_height + look.caption_height)};
        const gfx::Rect rect{corner, {corner.x + look.cell_width, corner.y + look.cell_height}};
        painter.add_rect(
            {{rect.min.x + 0.5f, rect.min.y + 0.5f}, {rect.max.x - 0.5f, rect.max.y - 0.5f}}, 0.0f,
            gfx::Color32{}, {1.0f, frame_colour});

        gfx::Painter inside = painter.child(rect);
        const BoardViewport view{
            .rect = rect, .centre = look.board_place, .board_width = look.board_across_cell};
        Element at_rest = cell.element;
        at_rest.color = {ink_at_rest.r, ink_at_rest.g, ink_at_rest.b};
        at_rest.fill = std::nullopt;
        at_rest.emphasis = Emphasis::None;
        if (look.rest_copy) paint_element(inside, context, view, at_rest, 1, 0, -1, false);
        const auto tip =
            paint_element(inside, context, view, cell.element, cell.p, cell.e, cell.t, true);
        if (tip) inside.add_circle(*tip, 2.0f, tip_colour);
        const Vec2 anchor = cell.element.anchor;
        if (anchor.x != 0.5f || anchor.y != 0.5f) {
            const float s = pixels_per_board_unit(view);
            const Size size = element_size(sheet_fonts(), cell.element);
            const Vec2 centre = board_to_screen(view, cell.element.pos);
            inside.add_circle({centre.x + (anchor.x - 0.5f) * size.w * s,
                               centre.y + (anchor.y - 0.5f) * size.h * s},
                              1.5f, anchor_colour);
        }

        const auto label =
            sheet_fonts().fonts.layout(gfx::test::text_job(cell.caption, "Clean", 10.0f), 1.0f);
        painter.add_text(
            label,
            {corner.x + (look.cell_width - label->size.x) / 2.0f, corner.y + look.cell_height},
            0.0f, caption_colour);
    }
    sheet.bytes.assign(std::size_t{sheet.width} * sheet.height * 4, 255);
    gfx::Textures own_textures;
    gfx::Textures& textures = pictures.store ? *pictures.store : own_textures;
    TextureStore store;
    rasterise_painter(painter, sheet_fonts().fonts, textures, store, sheet.bytes, sheet.width,
                      sheet.height);
    return sheet;
}

inline void expect_sheet(const Sheet& sheet, const char* name) {
    expect_matches_golden(
        std::filesystem::path(TAV_SOURCE_DIR) / fmt::format("tests/render/golden/{}.png", name),
        sheet.width, sheet.height, sheet.bytes);
}

}  // namespace tav::test
