#include "mcp/tools/item_sizes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <variant>

#include "model/measure.h"
#include "render/element_size.h"

namespace tav {
namespace {

// The measuring cache of one thread.
struct MeasureCache {
    std::vector<std::string> families;
    std::unique_ptr<FontContext> context;
    std::size_t builds = 0;
};

MeasureCache& thread_cache() {
    thread_local MeasureCache cache;
    return cache;
}

bool holds(const MeasureCache& cache, std::string_view family) {
    return std::ranges::find(cache.families, family) != cache.families.end();
}

}  // namespace

FontContext& thread_measuring_context(std::span<const std::string> families) {
    MeasureCache& cache = thread_cache();
    bool grown = false;
    for (const std::string& family : families) {
        if (!holds(cache, family)) {
            cache.families.push_back(family);
            grown = true;
        }
    }
    if (grown || !cache.context) {
        cache.context.reset();  // the old context's fonts go before the new ones load
        // A prvalue: FontContext cannot move.
        cache.context.reset(new FontContext(build_font_context(cache.families)));
        ++cache.builds;
    }
    return *cache.context;
}

std::size_t thread_measuring_context_builds() {
    return thread_cache().builds;
}

std::vector<std::string> thread_measuring_families() {
    return thread_cache().families;
}

Size element_board_size(const Element& element) {
    if (std::optional<Size> fixed = fixed_element_size(element)) return *fixed;
    const Text& text = std::get<Text>(element.kind);
    FontContext& context = thread_measuring_context(std::span(&text.font, 1));
    return element_size(context, element);
}

void arrange_items(std::vector<Element>& items, std::string_view style, float spacing) {
    const std::size_t n = items.size();
    if (n == 0) return;
    std::vector<Size> sizes;
    sizes.reserve(n);
    for (const Element& item : items)
        sizes.push_back(element_board_size(item));

    std::size_t columns = 0;
    if (style == "row") {
        columns = n;
    } else if (style == "column") {
        columns = 1;
    } else {
        columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<float>(n))));
        columns = std::clamp<std::size_t>(columns, 1, n);
    }
    const std::size_t rows = (n + columns - 1) / columns;
    const bool zigzag = style == "zigzag";

    // fmax passes over a size that is not a number.
    float cell_w = 0.0f;
    float cell_h = 0.0f;
    for (const Size& size : sizes) {
        cell_w = std::fmax(cell_w, size.w);
        cell_h = std::fmax(cell_h, size.h);
    }
    const float column_pitch = cell_w + spacing;
    const float row_pitch = cell_h + spacing;
    const float middle_column = static_cast<float>(columns - 1) / 2.0f;
    const float middle_row = static_cast<float>(rows - 1) / 2.0f;

    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t row = i / columns;
        std::size_t column = i % columns;
        if (zigzag && row % 2 == 1) column = columns - 1 - column;
        Element& item = items[i];
        item.pos = {(static_cast<float>(column) - middle_column) * column_pitch,
                    (static_cast<float>(row) - middle_row) * row_pitch};
        item.camera.reset();
    }
}

}  // namespace tav
