/*
 * Paints a handwritten text by fetching its cached stroke layout in font units and mapping each
 * point into the painter about the layout's centre. The request's progress decides whether an
 * entrance is still running, and its content says how much of the text is out. Drawing traces the
 * strokes and reports a pen tip, the unit-wise reveals paint a prefix of the strokes, and the rest
 * paint the whole text without a tip.
 */
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "base/saturate.h"
#include "render/content_painters_p.h"
#include "render/drawing_progress.h"
#include "render/pen_layout.h"
#include "render/pen_stroke.h"
#include "render/point_to_board.h"
#include "render/stroke_style.h"

namespace tav {
namespace {

// The pen's least width, in painter units.
constexpr float min_pen_width = 1.0f;
constexpr float text_hop_cap = 6.0f;  // layout units

// How many strokes make the first floor(c × n) of the layout's n glyphs or words whole.
std::size_t strokes_of_units_shown(const PenLayout& layout, bool words, float c) {
    // With c = 0.5 and five glyphs, floor(2.5) = 2 are whole, so the result is the start of glyph
    // 2: the strokes before it belong to glyphs 0 and 1.
    const std::size_t n = words ? layout.word_starts.size() : layout.glyph_starts.size();
    const auto shown = saturate_cast<std::size_t>(std::floor(c * static_cast<float>(n)));
    // There is no start index past the last unit, so a full count, or a layout without units,
    // takes the stroke total instead of reading beyond the arrays.
    if (shown >= n) return layout.strokes.size();
    return words ? word_stroke_start(layout, shown) : layout.glyph_starts[shown];
}

}  // namespace

PaintedContent paint_pen_text(gfx::Painter& painter, const ContentRequest& request,
                              const Text& text) {
    const ItemTransform& t = request.transform;
    const float px = request.pixels_per_unit * request.element.scale * text.size * t.scale;
    // Holding the pointer keeps the layout alive while it is painted, even if another thread
    // empties the cache.
    const std::shared_ptr<const PenLayout> layout = layout_pen_text(text.text);
    const float k = px / pen_units_per_size;  // painter units per layout unit
    const Vec2 origin{layout->width / 2.0f, layout->height / 2.0f};
    // At px = 60 the pen is 3.3 wide; at px = 10 it would be 0.55 and is raised to 1.
    const float width = std::fmax(pen_width_per_size * px, min_pen_width);
    const auto map = [&t, origin, k](Vec2 q) { return text_point_to_board(t, origin, k, q); };
    const auto style_of = [&request, width, k](std::size_t i) {
        StrokeStyle style = text_stroke_style(request.context.boil_frame, width, k, i);
        style.thin_tolerance = request.context.thin_tolerance;
        return style;
    };

    if (request.progress < 1.0f) {
        switch (request.reveal) {
            case Reveal::Draw:
                return {.tip = paint_drawing_progress(painter, layout->strokes, layout->timing,
                                                      request.content, map, width, request.ink,
                                                      style_of, text_hop_cap)};
            case Reveal::Typewriter:
            case Reveal::WordByWord:
            case Reveal::Cascade: {
                // Glyphs, or words, appear whole one after another.
                const std::size_t end = strokes_of_units_shown(
                    *layout, request.reveal == Reveal::WordByWord, request.content);
                // One buffer serves all the strokes, so it must be cleared before each.
                std::vector<Vec2>& mapped = mapped_stroke_buffer();
                for (std::size_t i = 0; i < end; ++i) {
                    mapped.clear();
                    for (Vec2 q : layout->strokes[i])
                        mapped.push_back(map(q));
                    paint_pen_stroke(painter, mapped, width, request.ink, style_of(i));
                }
                return {};
            }
            case Reveal::Fade:
            case Reveal::MoveIn:
            case Reveal::SlideDown:
            case Reveal::FromLeft:
            case Reveal::FromRight:
            case Reveal::ZoomIn:
            case Reveal::Pop:
            case Reveal::Spin:
            case Reveal::Wipe:
            case Reveal::Instant:
            case Reveal::Stages:
            case Reveal::FromAnchor:
            case Reveal::Glide:
            case Reveal::Carry:  // whole; the pose moves, fades or uncovers it
                // Leaves the switch for the whole-text painting below.
                break;
        }
    }
    paint_drawing_progress(painter, layout->strokes, layout->timing, 1.0f, map, width, request.ink,
                           style_of, text_hop_cap);
    return {};
}

}  // namespace tav
