#pragma once

// Contact sheets of hands, one hand a cell, each holding its pen at a known point of its cell
// that a red cross marks (the cross leaves the point itself clear, so the pen's tip shows in the
// gap). Compared with pictures checked in beside the tests; TAV_UPDATE_GOLDEN=1 rewrites them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/vec2_ops.h"
#include "raster/painter_raster.h"
#include "raster/texture_store.h"
#include "tests/render/contact_sheet.h"

namespace tav::test {

struct HandCell {
    std::string caption;
    bool left_handed = false;
    // Paints the hand with its pen tip at the given point.
    std::function<void(gfx::Painter&, Vec2 tip)> paint;
};

inline constexpr float hand_cell_side = 180.0f;
inline constexpr float hand_caption_height = 14.0f;
// A right hand's pen tip in its cell, by default room for a picture above and to the right of the
// pen; a left hand's is mirrored about the cell's middle.
inline constexpr Vec2 hand_cell_tip{70.0f, 100.0f};

inline Sheet paint_hand_sheet(const std::vector<HandCell>& cells, uint32_t columns,
                              gfx::Textures& textures, Vec2 cell_tip = hand_cell_tip) {
    constexpr gfx::Color32 frame_colour{222, 222, 228, 255};
    constexpr gfx::Color32 caption_colour{80, 80, 92, 255};
    constexpr gfx::Color32 cross_colour{220, 30, 30, 255};
    const float row_height = hand_cell_side + hand_caption_height;
    const auto rows = static_cast<uint32_t>((cells.size() + columns - 1) / columns);
    Sheet sheet{.width = static_cast<uint32_t>(columns * hand_cell_side),
                .height = static_cast<uint32_t>(rows * row_height),
                .bytes = {}};
    gfx::Painter painter({{0, 0}, {float(sheet.width), float(sheet.height)}}, 1.0f);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const HandCell& cell = cells[i];
        const Vec2 corner{static_cast<float>(i % columns) * hand_cell_side,
                          static_cast<float>(i / columns) * row_height};
        const gfx::Rect rect{corner, {corner.x + hand_cell_side, corner.y + hand_cell_side}};
        gfx::Painter inside = painter.child(rect);
        const float tip_x = cell.left_handed ? hand_cell_side - cell_tip.x : cell_tip.x;
        const Vec2 tip{corner.x + tip_x, corner.y + cell_tip.y};
        cell.paint(inside, tip);
        for (const Vec2 arm : {Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1}})
            inside.add_segment(tip + arm * 3.0f, tip + arm * 9.0f, {1.0f, cross_colour});
        painter.add_rect(
            {{rect.min.x + 0.5f, rect.min.y + 0.5f}, {rect.max.x - 0.5f, rect.max.y - 0.5f}}, 0.0f,
            gfx::Color32{}, {1.0f, frame_colour});
        const auto label =
            sheet_fonts().fonts.layout(gfx::test::text_job(cell.caption, "Clean", 10.0f), 1.0f);
        painter.add_text(
            label, {corner.x + (hand_cell_side - label->size.x) / 2.0f, corner.y + hand_cell_side},
            0.0f, caption_colour);
    }
    sheet.bytes.assign(std::size_t{sheet.width} * sheet.height * 4, 255);
    TextureStore store;
    rasterise_painter(painter, sheet_fonts().fonts, textures, store, sheet.bytes, sheet.width,
                      sheet.height);
    return sheet;
}

}  // namespace tav::test
