#include "panels/font_preview.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "panels/ui_text.h"
#include "render/fonts/builtin_fonts.h"
#include "render/fonts/painted_line.h"
#include "render/pen_layout.h"
#include "render/pen_stroke.h"
#include "render/stroke_style.h"

namespace tav {
namespace {

constexpr std::string_view preview_separator = "  ·  ";
// The pen's line: the dot's place is a space, between two spaces on either side.
constexpr std::string_view pen_gap = "  ";
constexpr std::string_view pen_dot_place = " ";
// As handwritten text items: the pen's width per point of size, and its least width.
constexpr float preview_pen_width_per_size = 0.055f;
constexpr float preview_min_pen_width = 1.0f;
// The round dot: its centre's height from the line's top, in layout units, halfway up the small
// letters, and its radius against the pen's width.
constexpr float pen_dot_height = 27.0f;
constexpr float pen_dot_radius_per_width = 1.3f;

float pen_advance(std::string_view text) {
    return layout_pen_text(text)->width;
}

void paint_pen_strokes(gfx::Painter& painter, std::string_view name, std::string_view sample,
                       float size, Vec2 left_middle, gfx::Color32 colour) {
    std::string& line = frame_string();
    line.assign(name).append(pen_gap);
    // Where the dot's place starts, in layout units.
    const float dot_place = pen_advance(line);
    line.append(pen_dot_place).append(pen_gap).append(sample);
    const std::shared_ptr<const PenLayout> layout = layout_pen_text(line);
    const float k = size / pen_units_per_size;  // points per layout unit
    const float width = std::fmax(preview_pen_width_per_size * size, preview_min_pen_width);
    const Vec2 origin{left_middle.x, left_middle.y - layout->height * k / 2.0f};
    std::vector<Vec2> mapped;
    for (std::size_t i = 0; i < layout->strokes.size(); ++i) {
        mapped.clear();
        for (const Vec2 q : layout->strokes[i])
            mapped.push_back({origin.x + q.x * k, origin.y + q.y * k});
        paint_pen_stroke(painter, mapped, width, colour,
                         text_stroke_style(std::nullopt, width, k, i));
    }
    const float dot_x = dot_place + pen_advance(pen_dot_place) / 2.0f;
    painter.add_circle({origin.x + dot_x * k, origin.y + pen_dot_height * k},
                       pen_dot_radius_per_width * width, colour);
}

// The pen's line as last painted, kept while nothing of it changes: a steady row then costs
// neither strokes nor their tessellation.
struct KeptPenLine {
    std::string name;
    std::string sample;
    gfx::Rect clip;
    float pixels_per_point = 0.0f;
    float size = 0.0f;
    Vec2 left_middle;
    gfx::Color32 colour;
    std::shared_ptr<gfx::KeptList> list;
};

void paint_pen_line(gfx::Painter& painter, std::string_view name, std::string_view sample,
                    float size, Vec2 left_middle, gfx::Color32 colour) {
    // Per thread: laying the pen line out again every frame costs the Fonts window a third more
    // of its time (bench/editor_windows).
    thread_local KeptPenLine kept;
    if (!kept.list || kept.name != name || kept.sample != sample || kept.clip != painter.clip() ||
        kept.pixels_per_point != painter.pixels_per_point() || kept.size != size ||
        kept.left_middle != left_middle || kept.colour != colour) {
        gfx::Painter own(painter.clip(), painter.pixels_per_point());
        paint_pen_strokes(own, name, sample, size, left_middle, colour);
        kept = {.name = std::string(name),
                .sample = std::string(sample),
                .clip = painter.clip(),
                .pixels_per_point = painter.pixels_per_point(),
                .size = size,
                .left_middle = left_middle,
                .colour = colour,
                .list = std::make_shared<gfx::KeptList>()};
        kept.list->shapes = own.take_shapes();
    }
    painter.add_kept(kept.list);
}

}  // namespace

void paint_font_preview(gfx::Painter& painter, FontContext& fonts, std::string_view family,
                        std::string_view name, std::string_view sample, float size,
                        Vec2 left_middle, gfx::Color32 colour) {
    if (family == pen_family) {
        paint_pen_line(painter, name, sample, size, left_middle, colour);
        return;
    }
    std::string& line = frame_string();
    line.assign(name).append(preview_separator).append(sample);
    const auto laid_out = lay_out_line(fonts, line, size, painter.pixels_per_point(), family);
    painter.add_text(laid_out, {left_middle.x, left_middle.y - laid_out->size.y / 2.0f}, 0.0f,
                     colour);
}

}  // namespace tav
