#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "direction/layout_tree.h"
#include "direction/moment_values.h"
#include "model/enums.h"

namespace tav {

// A Text item at the origin in the context's font. In Wide each line is wrapped to 28, 36 or 16
// characters by size (84 and up, 56 and up, below); other shapes are rewrapped when the moment is
// fitted. Its draw and pause times follow its word count.
LayoutNode new_text_item(SnippetContext& context, std::string_view text, float size, Reveal reveal);

// A Drawing item at the origin; the name is stored unchecked.
LayoutNode new_drawing_item(Project& project, std::string_view name, float scale);

// A card item at the origin holding exactly the given fields (the later of two equal keys wins)
// in the context's font, as wide as its kind (1000 for a word naming none) and 0.55 as high.
LayoutNode new_card_item(SnippetContext& context, std::string_view kind_word,
                         const std::vector<std::pair<std::string, std::string>>& fields);

// A centred column of a heading (size 42, Cascade), the drawing (scale 1.2) and a line (size 56,
// WordByWord); an empty heading or line is left out.
LayoutNode picture_column(SnippetContext& context, std::string_view heading, std::string_view line,
                          std::string_view drawing);

}  // namespace tav
