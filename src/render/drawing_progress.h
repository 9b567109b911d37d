#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/geometry.h"
#include "gfx/color.h"
#include "gfx/painter.h"
#include "render/pen_stroke.h"
#include "render/stroke_style.h"
#include "render/stroke_timing.h"

namespace tav {

enum class PenState : uint8_t { Done, Travel, Drawing };

// Where the pen is on a stroke list's timeline.
struct PenPosition {
    PenState state = PenState::Done;
    std::size_t stroke = 0;  // Travel: the stroke the pen travels to; Drawing: the one it draws
    std::size_t point = 0;   // Drawing: the last point passed
    float fraction = 0.0f;   // Travel: share of the pause gone; Drawing: share of the next segment
};

// The pen at `progress` (0..1 of the timing's total; NaN and values below 0 act as 0, 1 and
// above mean done). A stroke's draw starts with the pen resting on its first point.
PenPosition locate_pen(const StrokeTiming& timing, float progress);

// The pen in the air at `fraction` of its travel from `from` to `to`: eased along the way and
// lifted (toward negative y) by up to 0.18 of the jump, never above `hop_cap`.
Vec2 pen_in_travel(Vec2 from, Vec2 to, float fraction, float hop_cap);

// The end of a part-drawn stroke: `fraction` of the way from its point `point` to the next.
Vec2 partial_stroke_end(const PenStroke& stroke, std::size_t point, float fraction);

// The points of the current stroke mapped to the painter, reused from call to call.
inline std::vector<Vec2>& mapped_stroke_buffer() {
    // Per thread: a fresh buffer per stroke slows painting by a third (bench/pen).
    thread_local std::vector<Vec2> points;
    return points;
}

// Paints `strokes` (in source units) as far as the pen has come at `progress` along `timing`,
// the timing of these strokes: finished strokes whole, the current one up to the pen without
// its end taper. `map` takes a source point to the painter, `style_of` a stroke index to its
// style; `hop_cap` (source units) limits how high the pen lifts between strokes. Returns the pen
// tip, also while the pen travels between strokes; none when there is no stroke to show.
template <class Map, class StyleOf>
std::optional<Vec2> paint_drawing_progress(gfx::Painter& painter,
                                           std::span<const PenStroke> strokes,
                                           const StrokeTiming& timing, float progress, Map&& map,
                                           float width, gfx::Color32 colour, StyleOf&& style_of,
                                           float hop_cap) {
    const PenPosition pen = strokes.empty() ? PenPosition{} : locate_pen(timing, progress);
    const bool done = pen.state == PenState::Done || pen.stroke >= strokes.size();
    const std::size_t complete = done ? strokes.size() : pen.stroke;
    std::vector<Vec2>& mapped = mapped_stroke_buffer();
    std::optional<Vec2> tip;
    for (std::size_t i = 0; i < complete; ++i) {
        mapped.clear();
        for (Vec2 p : strokes[i])
            mapped.push_back(map(p));
        paint_pen_stroke(painter, mapped, width, colour, style_of(i));
        if (!mapped.empty()) tip = mapped.back();
    }
    if (done) return tip;

    const PenStroke& stroke = strokes[pen.stroke];
    if (pen.state == PenState::Travel) {
        if (pen.stroke == 0 || strokes[pen.stroke - 1].empty() || stroke.empty()) {
            return stroke.empty() ? tip : std::optional<Vec2>(map(stroke.front()));
        }
        return map(
            pen_in_travel(strokes[pen.stroke - 1].back(), stroke.front(), pen.fraction, hop_cap));
    }
    if (stroke.empty()) return tip;
    const std::size_t last = std::min(pen.point, stroke.size() - 1);
    mapped.clear();
    for (std::size_t j = 0; j <= last; ++j)
        mapped.push_back(map(stroke[j]));
    if (last + 1 < stroke.size())
        mapped.push_back(map(partial_stroke_end(stroke, last, pen.fraction)));
    StrokeStyle style = style_of(pen.stroke);
    // The end under the pen stays at full width until the stroke is finished.
    style.taper_end = false;
    paint_pen_stroke(painter, mapped, width, colour, style);
    return mapped.back();
}

}  // namespace tav
