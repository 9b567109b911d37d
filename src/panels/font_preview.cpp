#include "panels/font_preview.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "render/fonts/builtin_fonts.h"
#include "render/fonts/painted_line.h"
#include "render/pen_layout.h"
#include "render/pen_stroke.h"
#include "render/stroke_style.h"

namespace tav {
namespace {

// As handwritten text items: the pen's width per point of size, and its least width.
constexpr float preview_pen_width_per_size = 0.055f;
constexpr float preview_min_pen_width = 1.0f;

void paint_pen_line(gfx::Painter& painter, std::string_view text, float size, Vec2 left_middle,
                    gfx::Color32 colour) {
    const std::shared_ptr<const PenLayout> layout = layout_pen_text(text);
    const float k = size / pen_units_per_size;  // points per layout unit
    const float width = std::fmax(preview_pen_width_per_size * size, preview_min_pen_width);
    const Vec2 origin{left_middle.x, left_middle.y - layout->height * k / 2.0f};
    thread_local std::vector<Vec2> mapped;  // kept for its capacity
    for (std::size_t i = 0; i < layout->strokes.size(); ++i) {
        mapped.clear();
        for (const Vec2 q : layout->strokes[i])
            mapped.push_back({origin.x + q.x * k, origin.y + q.y * k});
        paint_pen_stroke(painter, mapped, width, colour,
                         text_stroke_style(std::nullopt, width, k, i));
    }
}

}  // namespace

void paint_font_preview(gfx::Painter& painter, FontContext& fonts, std::string_view family,
                        std::string_view text, float size, Vec2 left_middle, gfx::Color32 colour) {
    if (family == pen_family) {
        paint_pen_line(painter, text, size, left_middle, colour);
        return;
    }
    const auto line = lay_out_line(fonts, text, size, painter.pixels_per_point(), family);
    painter.add_text(line, {left_middle.x, left_middle.y - line->size.y / 2.0f}, 0.0f, colour);
}

}  // namespace tav
