/*
 * Measures items without drawing them and lays them out on a grid. Text is measured through a font
 * context cached per thread, which is rebuilt when a new family turns up; other kinds have a fixed
 * size. arrange_items first groups the items into units and boxes them, using element_board_size,
 * then derives one cell size from the boxes and moves each unit to its cell. All boxes are taken
 * before the first item moves.
 */
#include "mcp/tools/item_sizes.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <variant>

#include "base/vec2_ops.h"
#include "model/board_width.h"
#include "model/measure.h"
#include "model/shot_fit.h"
#include "render/element_size.h"

namespace tav {
namespace {

// The measuring cache of one thread.
struct MeasureCache {
    std::vector<std::string> families;
    std::unique_ptr<FontContext> context;
    std::size_t builds = 0;
};

// The cache is created at a thread's first call and destroyed when that thread ends, so the
// reference must not be passed to another thread.
MeasureCache& thread_cache() {
    thread_local MeasureCache cache;
    return cache;
}

// The comparison is exact, so the same family in another letter case counts as a new one and
// causes a rebuild.
bool holds(const MeasureCache& cache, std::string_view family) {
    return std::ranges::find(cache.families, family) != cache.families.end();
}

}  // namespace

// Adds all missing families before building, so a call costs one rebuild at most: with A cached,
// asking for B, B, A leaves A, B and builds once. A rebuild destroys the old context, so a
// reference from an earlier call must not be used after it.
FontContext& thread_measuring_context(std::span<const std::string> families) {
    MeasureCache& cache = thread_cache();
    bool grown = false;
    for (const std::string& family : families) {
        if (!holds(cache, family)) {
            cache.families.push_back(family);
            grown = true;
        }
    }
    // The second test covers a first call with no families, and also a build that threw earlier:
    // the families were noted by then but the context stayed null.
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
    // Kinds with a fixed size return here. What remains must be a Text, since std::get throws for
    // any other kind.
    if (std::optional<Size> fixed = fixed_element_size(element)) return *fixed;
    const Text& text = std::get<Text>(element.kind);
    // Wraps the single font name in a span without copying it.
    FontContext& context = thread_measuring_context(std::span(&text.font, 1));
    return element_size(context, element);
}

namespace {

// What the layout places in one cell: a lone item, or a shot of several items sharing one own
// camera (a slide), boxed with the frame its camera shows so that no other cell reaches into it.
struct LayoutUnit {
    std::size_t first;
    std::size_t end;
    BoardRect box;
};

// The layout's cells in play order.
std::vector<LayoutUnit> layout_units(std::span<const Element> items, Shape shape) {
    std::vector<LayoutUnit> units;
    // Splits the items into consecutive runs that cover each item once. With cameras A, A, none, B
    // the units are [0,2), [2,3) and [3,4); items without a camera never join, even side by side.
    for (std::size_t first = 0; first < items.size();) {
        std::size_t end = first + 1;
        const std::optional<Camera>& camera = items[first].camera;
        if (camera) {
            while (end < items.size() && items[end].camera == camera)
                ++end;
        }
        BoardRect box = item_box(items[first], element_board_size(items[first]));
        // A lone item is boxed without its camera's frame, because arrange_items takes that camera
        // away.
        if (end - first > 1) {
            for (std::size_t i = first + 1; i < end; ++i)
                box = united(box, item_box(items[i], element_board_size(items[i])));
            const float zoom = usable_zoom(camera->zoom);
            // Half the width the camera shows: at zoom 2 the frame is half as wide as the board,
            // so this is a quarter of the board's width.
            const float hw = board_width(shape) / (2.0f * zoom);
            const float hh = board_height(shape) / (2.0f * zoom);
            box = united(box, {camera->center.x - hw, camera->center.y - hh, camera->center.x + hw,
                               camera->center.y + hh});
        }
        units.push_back({first, end, box});
        first = end;
    }
    return units;
}

}  // namespace

void arrange_items(std::vector<Element>& items, Shape shape, std::string_view style,
                   float spacing) {
    const std::vector<LayoutUnit> units = layout_units(items, shape);
    const std::size_t n = units.size();
    // Must come before the column count: with no units the clamp below would have its bounds
    // reversed and a row would divide by zero columns.
    if (n == 0) return;

    std::size_t columns = 0;
    if (style == "row") {
        columns = n;
    } else if (style == "column") {
        columns = 1;
    } else {
        // Five units give sqrt 2.24, so 3 columns, and the rounded-up division below gives (5 + 2)
        // / 3 = 2 rows.
        columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<float>(n))));
        columns = std::clamp<std::size_t>(columns, 1, n);
    }
    const std::size_t rows = (n + columns - 1) / columns;
    const bool zigzag = style == "zigzag";

    // fmax passes over a size that is not a number.
    float cell_w = 0.0f;
    float cell_h = 0.0f;
    for (const LayoutUnit& unit : units) {
        cell_w = std::fmax(cell_w, box_width(unit.box));
        cell_h = std::fmax(cell_h, box_height(unit.box));
    }
    const float column_pitch = cell_w + spacing;
    const float row_pitch = cell_h + spacing;
    // The index of the grid's centre, which may fall between two columns: 3 columns give 1, so
    // they stand at -1, 0 and 1 pitch; 2 columns give 0.5.
    const float middle_column = static_cast<float>(columns - 1) / 2.0f;
    const float middle_row = static_cast<float>(rows - 1) / 2.0f;

    for (std::size_t u = 0; u < n; ++u) {
        const std::size_t row = u / columns;
        std::size_t column = u % columns;
        // Mirrors odd rows. With 3 columns, units 3 and 4 go to columns 2 and 1, so a last row
        // that is not full leaves its gap on the left.
        if (zigzag && row % 2 == 1) column = columns - 1 - column;
        const Vec2 cell{(static_cast<float>(column) - middle_column) * column_pitch,
                        (static_cast<float>(row) - middle_row) * row_pitch};
        const LayoutUnit& unit = units[u];
        if (unit.end - unit.first == 1) {
            items[unit.first].pos = cell;
            items[unit.first].camera.reset();
            continue;
        }
        // A shot moves whole, its camera with it.
        const Vec2 move{cell.x - (unit.box.min_x + unit.box.max_x) / 2.0f,
                        cell.y - (unit.box.min_y + unit.box.max_y) / 2.0f};
        // One offset for all keeps the shot's inner arrangement, and its cameras stay equal, so a
        // later call groups it again. A box from -100 to 300 has its centre at 100; for a cell at
        // 500 it moves by 400. The camera is present because layout_units joins only items that
        // have one.
        for (std::size_t i = unit.first; i < unit.end; ++i) {
            items[i].pos = items[i].pos + move;
            items[i].camera->center = items[i].camera->center + move;
        }
    }
}

}  // namespace tav
