#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/measure.h"
#include "model/project.h"

namespace tav {

// Fills one paragraph greedily into lines of at most `chars_per_line` characters; the text's
// line breaks count as spaces and a word longer than a line stands alone. A leading bullet
// ("*", "-" or "•") stays on the first line and later lines are indented by four spaces;
// otherwise every line starts with the text's leading white space.
std::string wrap_text(std::string_view text, std::size_t chars_per_line);

// A copy of a Text item whose lines, each wrapped on its own, measure at most `width` board
// units wide; none for another kind or when six characters per line are still too wide.
std::optional<Element> rewrap_text_item(const Element& item, float width,
                                        const ItemMeasure& measure);

}  // namespace tav
