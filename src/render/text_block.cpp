#include "render/text_block.h"

#include <algorithm>
#include <utility>

namespace tav {

void paint_text_block(gfx::Painter& painter, std::shared_ptr<const gfx::Galley> block, Vec2 pos,
                      gfx::Color32 colour, float angle) {
    if (!block) return;
    // The painter multiplies each section's colour by the tint, so the sections must be white
    // for the text to come out in `colour`; a block laid out in white is used as it is.
    const bool white =
        std::ranges::all_of(block->section_colors, [](gfx::Color32 c) { return c == gfx::white; });
    if (!white) {
        auto whitened = std::make_shared<gfx::Galley>(*block);
        std::ranges::fill(whitened->section_colors, gfx::white);
        block = std::move(whitened);
    }
    painter.add_text(std::move(block), pos, angle, colour);
}

}  // namespace tav
