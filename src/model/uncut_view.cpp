#include "model/uncut_view_p.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "base/vec2_ops.h"
#include "model/shapes_p.h"
#include "model/shot_fit.h"

namespace tav {
namespace {

constexpr float cut_slack = 0.5f;
constexpr float step_out = 0.97f;

// The shifts of the view along one axis that keep a framed span inside the safe span: none but
// 0 when it does not fit there, and never excluding 0 when the lone fit leaves it partly out.
struct ShiftRange {
    float lo = 0.0f;
    float hi = 0.0f;
};

ShiftRange shift_range(float safe_lo, float safe_hi, float framed_lo, float framed_hi) {
    const float lo = framed_hi - safe_hi;
    const float hi = framed_lo - safe_lo;
    if (lo > hi) return {};
    return {std::fmin(lo, 0.0f), std::fmax(hi, 0.0f)};
}

BoardRect moved(BoardRect b, Vec2 d) {
    return {b.min_x + d.x, b.min_y + d.y, b.max_x + d.x, b.max_y + d.y};
}

bool holds(BoardRect outer, BoardRect b) {
    return b.min_x >= outer.min_x - cut_slack && b.min_y >= outer.min_y - cut_slack &&
           b.max_x <= outer.max_x + cut_slack && b.max_y <= outer.max_y + cut_slack;
}

bool clear_of(BoardRect frame, BoardRect b) {
    return b.max_x <= frame.min_x + cut_slack || b.min_x >= frame.max_x - cut_slack ||
           b.max_y <= frame.min_y + cut_slack || b.min_y >= frame.max_y - cut_slack;
}

// The frame of a view before its drift, and what a neighbour let in must keep within after it.
struct Frames {
    BoardRect outer;
    BoardRect inner;
};

bool cuts_none(const Frames& f, std::span<const BoardRect> neighbours, Vec2 d) {
    const BoardRect outer = moved(f.outer, d);
    const BoardRect inner = moved(f.inner, d);
    return std::ranges::all_of(
        neighbours, [&](const BoardRect& b) { return holds(inner, b) || clear_of(outer, b); });
}

// The shifts along one axis where some neighbour just comes wholly in or goes wholly out, with
// 0 and the range's ends: the least move lies on one of them on each axis.
std::vector<float> stops(ShiftRange range, float outer_lo, float outer_hi, float inner_lo,
                         float inner_hi, std::span<const BoardRect> neighbours, bool across) {
    std::vector<float> s{0.0f, range.lo, range.hi};
    for (const BoardRect& b : neighbours) {
        const float lo = box_low(b, across);
        const float hi = box_high(b, across);
        for (const float d : {lo - inner_lo, hi - inner_hi, hi - outer_lo, lo - outer_hi})
            if (d >= range.lo && d <= range.hi) s.push_back(d);
    }
    return s;
}

// holds and clear_of split by axis: a frame holds a neighbour when it holds it along both axes,
// and is clear of it when it is clear along either. For each stop of one axis, bit j of a row
// tells that of neighbour j, so that a pair of stops is tried a word of neighbours at a time.
struct AxisBits {
    std::size_t words = 0;
    std::vector<uint64_t> held;   // a row of `words` per stop
    std::vector<uint64_t> clear;  // the same; bits past the last neighbour set
};

AxisBits axis_bits(std::span<const float> shifts, const Frames& f,
                   std::span<const BoardRect> neighbours, bool across) {
    AxisBits bits{.words = (neighbours.size() + 63) / 64, .held = {}, .clear = {}};
    bits.held.assign(shifts.size() * bits.words, 0);
    bits.clear.assign(shifts.size() * bits.words, 0);
    for (std::size_t s = 0; s < shifts.size(); ++s) {
        const float inner_lo = box_low(f.inner, across) + shifts[s];
        const float inner_hi = box_high(f.inner, across) + shifts[s];
        const float outer_lo = box_low(f.outer, across) + shifts[s];
        const float outer_hi = box_high(f.outer, across) + shifts[s];
        uint64_t* held = &bits.held[s * bits.words];
        uint64_t* clear = &bits.clear[s * bits.words];
        for (std::size_t j = 0; j < neighbours.size(); ++j) {
            const float lo = box_low(neighbours[j], across);
            const float hi = box_high(neighbours[j], across);
            const uint64_t bit = uint64_t{1} << (j % 64);
            if (lo >= inner_lo - cut_slack && hi <= inner_hi + cut_slack) held[j / 64] |= bit;
            if (hi <= outer_lo + cut_slack || lo >= outer_hi - cut_slack) clear[j / 64] |= bit;
        }
        if (neighbours.size() % 64 != 0)
            clear[bits.words - 1] |= ~uint64_t{0} << (neighbours.size() % 64);
    }
    return bits;
}

// cuts_none for the move by stop `ix` across and stop `iy` down.
bool cuts_none(const AxisBits& x, std::size_t ix, const AxisBits& y, std::size_t iy) {
    for (std::size_t w = 0; w < x.words; ++w) {
        const std::size_t a = ix * x.words + w;
        const std::size_t b = iy * y.words + w;
        if (~((x.held[a] & y.held[b]) | x.clear[a] | y.clear[b]) != 0) return false;
    }
    return true;
}

// The least move of view `v` that cuts no neighbour, if any.
std::optional<Vec2> least_move(const Project& project, Camera v, BoardRect framed,
                               std::span<const BoardRect> all, float drift) {
    // A neighbour let in stays clear of the frame's margin to the end of the drift.
    const Camera drifted = zoomed(v, drift, zoom_pivot(project.shape));
    const float m = frame_edge_margin / drifted.zoom;
    const BoardRect end = frame_box(project.shape, drifted);
    const Frames f{frame_box(project.shape, v),
                   {end.min_x + m, end.min_y + m, end.max_x - m, end.max_y - m}};
    const BoardRect safe = kept_area(project, v);
    const ShiftRange rx = shift_range(safe.min_x, safe.max_x, framed.min_x, framed.max_x);
    const ShiftRange ry = shift_range(safe.min_y, safe.max_y, framed.min_y, framed.max_y);
    // Only neighbours that some allowed move can cut matter.
    const BoardRect reach{f.outer.min_x + rx.lo, f.outer.min_y + ry.lo, f.outer.max_x + rx.hi,
                          f.outer.max_y + ry.hi};
    const BoardRect always_in{f.inner.min_x + rx.hi, f.inner.min_y + ry.hi, f.inner.max_x + rx.lo,
                              f.inner.max_y + ry.lo};
    std::vector<BoardRect> near;
    for (const BoardRect& b : all)
        if (!clear_of(reach, b) && !holds(always_in, b)) near.push_back(b);
    if (cuts_none(f, near, {0.0f, 0.0f})) return Vec2{0.0f, 0.0f};

    const std::vector<float> xs =
        stops(rx, f.outer.min_x, f.outer.max_x, f.inner.min_x, f.inner.max_x, near, true);
    const std::vector<float> ys =
        stops(ry, f.outer.min_y, f.outer.max_y, f.inner.min_y, f.inner.max_y, near, false);
    const AxisBits x_bits = axis_bits(xs, f, near, true);
    const AxisBits y_bits = axis_bits(ys, f, near, false);
    // Each row tries the shifts down from the shortest, and stops at the first no nearer than the
    // best so far; equal lengths keep their order, so the move found is the one every pair gives.
    std::vector<std::size_t> down(ys.size());
    for (std::size_t iy = 0; iy < ys.size(); ++iy)
        down[iy] = iy;
    std::ranges::stable_sort(down, {}, [&ys](std::size_t iy) { return ys[iy] * ys[iy]; });
    std::optional<Vec2> best;
    float best_distance = std::numeric_limits<float>::infinity();
    for (std::size_t ix = 0; ix < xs.size(); ++ix) {
        for (const std::size_t iy : down) {
            const float dx = xs[ix];
            const float dy = ys[iy];
            const float distance = dx * dx + dy * dy;
            if (!(distance < best_distance)) break;
            if (cuts_none(x_bits, ix, y_bits, iy)) {
                best = Vec2{dx, dy};
                best_distance = distance;
                break;
            }
        }
    }
    return best;
}

}  // namespace

Camera uncut_view(const Project& project, BoardRect box, BoardRect framed, Camera alone,
                  std::span<const BoardRect> neighbours, float drift, float least_zoom) {
    if (neighbours.empty()) return alone;
    for (float z = alone.zoom;; z = std::fmax(z * step_out, least_zoom)) {
        const Camera v = z == alone.zoom
                             ? alone
                             : frame_bounds_for_shape(project.captions, project.shape, box, z);
        if (const std::optional<Vec2> d = least_move(project, v, framed, neighbours, drift))
            return {v.center + *d, v.zoom};
        if (z <= least_zoom) return alone;
    }
}

}  // namespace tav
