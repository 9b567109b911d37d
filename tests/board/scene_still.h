#pragma once

// A project's board painted at a moment into a frame of its own, the way a frame renderer paints
// it: textures prepared (cards rendered at once), then background, items, hand, vignette and
// captions through paint_scene, rasterised on the processor.
#include <cstdint>
#include <filesystem>
#include <vector>

#include "board/paint_scene.h"
#include "board/prepare_textures.h"
#include "gfx/png.h"
#include "raster/painter_raster.h"

namespace tav::test {

struct Still {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> bytes;  // premultiplied RGBA, opaque where the board is
};

// Paints moments of one project; its fonts, textures and rasteriser store live as long as it.
class StillPainter {
  public:
    explicit StillPainter(const Project& project)
        : project_(project), fonts_(build_font_context(text_font_families(project.elements))) {
        board_.missing_cards = MissingCards::render;
    }

    Still paint(float t, uint32_t width, uint32_t height) {
        prepare_item_textures(board_, gui_, project_);
        fonts_.fonts.begin_frame();
        const gfx::Rect rect{{0, 0}, {float(width), float(height)}};
        gfx::Painter painter(rect, 1.0f);
        paint_scene(board_, gui_, painter, project_, rect, t, false, false);
        Still still{width, height, std::vector<uint8_t>(std::size_t{width} * height * 4, 0)};
        rasterise_painter(painter, fonts_.fonts, store_, raster_store_, still.bytes, width, height);
        return still;
    }

  private:
    const Project& project_;
    FontContext fonts_;
    gfx::Textures store_;
    TextureStore raster_store_;
    BoardTextures board_;
    GuiContext gui_{.fonts = fonts_, .textures = store_, .repaint = {}};
};

// Stills side by side, `columns` to a row, `gap` pixels of grey between and around them.
inline Still tile_stills(const std::vector<Still>& stills, uint32_t columns, uint32_t gap = 4) {
    const uint32_t cell_w = stills.front().width;
    const uint32_t cell_h = stills.front().height;
    const auto rows = static_cast<uint32_t>((stills.size() + columns - 1) / columns);
    Still sheet{columns * (cell_w + gap) + gap, rows * (cell_h + gap) + gap, {}};
    sheet.bytes.resize(std::size_t{sheet.width} * sheet.height * 4);
    for (std::size_t i = 0; i < sheet.bytes.size(); ++i)
        sheet.bytes[i] = i % 4 == 3 ? 255 : 160;
    for (std::size_t i = 0; i < stills.size(); ++i) {
        const uint32_t left = gap + static_cast<uint32_t>(i % columns) * (cell_w + gap);
        const uint32_t top = gap + static_cast<uint32_t>(i / columns) * (cell_h + gap);
        for (uint32_t y = 0; y < cell_h; ++y) {
            std::copy_n(stills[i].bytes.begin() + std::ptrdiff_t{y} * cell_w * 4, cell_w * 4,
                        sheet.bytes.begin() + (std::ptrdiff_t{top + y} * sheet.width + left) * 4);
        }
    }
    return sheet;
}

}  // namespace tav::test
