#pragma once

#include <string>
#include <vector>

#include "gfx/painter.h"
#include "gfx/recording.h"

namespace tav::gfx::test {

// The texts a painter collected, each row's characters one after another.
inline std::vector<std::u32string> painted_texts(const Painter& painter) {
    std::vector<std::u32string> texts;
    for (const TextShape& text : shapes_of<TextShape>(painter)) {
        std::u32string chars;
        for (const Row& row : text.galley->rows) {
            for (const Glyph& glyph : row.glyphs)
                chars.push_back(glyph.chr);
        }
        texts.push_back(chars);
    }
    return texts;
}

}  // namespace tav::gfx::test
