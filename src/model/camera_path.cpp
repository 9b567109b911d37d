#include "model/camera_path.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "model/board_width.h"
#include "model/easing.h"
#include "model/effects.h"
#include "model/emphasis_reach.h"
#include "model/shapes_p.h"
#include "model/shot_fit.h"
#include "model/uncut_view_p.h"

namespace tav {
namespace {

constexpr float drift_amount = 0.06f;
constexpr float shortest_window_secs = 0.01f;
constexpr float swoop_pull_back_max = 0.4f;
constexpr std::array<float, enum_count<Motion>> camera_overshoot{0.0f, 0.015f, 0.036f};
constexpr float punch_rise_secs = 0.35f;
constexpr float punch_full_until_secs = 1.25f;
// A time past every shot's end, where its drift is complete.
constexpr float t_after_shots = std::numeric_limits<float>::infinity();

bool same_view(const Camera& a, const Camera& b) {
    return std::fabs(a.center.x - b.center.x) < 1.0f && std::fabs(a.center.y - b.center.y) < 1.0f &&
           std::fabs(a.zoom - b.zoom) < 0.001f;
}

float punch_in_amount(Shape shape) {
    return shape == Shape::Wide ? 0.045f : 0.09f;
}

// Blends of zooms (geometric) and centres (linear) that land exactly on their ends.
float log_lerp(float from, float to, float s) {
    if (s <= 0.0f) return from;
    if (s >= 1.0f) return to;
    return std::exp(std::log(from) + (std::log(to) - std::log(from)) * s);
}

Vec2 lerp(Vec2 from, Vec2 to, float s) {
    if (s <= 0.0f) return from;
    if (s >= 1.0f) return to;
    return {from.x + s * (to.x - from.x), from.y + s * (to.y - from.y)};
}

// The camera travelling from the previous shot's last camera to the next view, at move share p.
Camera travel(const Project& project, const Camera& previous, const Camera& next, float p,
              float drift, Vec2 pivot) {
    const Camera from = zoomed(previous, 1.0f + drift, pivot);
    const float amplitude = camera_overshoot[static_cast<std::size_t>(project.motion)];
    const float overshoot = 1.0f + settle_overshoot(p, amplitude);
    const float s = smooth(p);
    Camera c;
    c.zoom = log_lerp(from.zoom, next.zoom, s);
    c.center = lerp(from.center, next.center, s);
    if (project.camera_style == CameraStyle::Swoop) {
        const float distance =
            std::hypot(next.center.x - from.center.x, next.center.y - from.center.y);
        const float reach = std::fmin(from.zoom, next.zoom) * distance / board_width(project.shape);
        const float pull_back =
            std::fmin(std::fmax((reach - 0.25f) * 0.35f, 0.0f), swoop_pull_back_max);
        c.zoom = c.zoom * (1.0f - pull_back * std::sin(std::numbers::pi_v<float> * p));
    }
    return zoomed(c, overshoot, pivot);
}

// How strongly an emphasised item pulls the camera in, `s` seconds after it was drawn.
float punch_strength(Motion motion, float s) {
    if (s < punch_rise_secs) return entrance_ease(motion, s / punch_rise_secs);
    if (s < punch_full_until_secs) return 1.0f;
    return 1.0f - smooth(s - punch_full_until_secs);
}

// How far a zoom about board coordinate `about` may go before a box edge `edge` crosses the safe
// area's edge `safe` on the same side (`low`: left or top): none when the box edge lies on the
// other side of `about`, below 1 when it is already past the safe edge.
float edge_room(float about, float safe, float edge, bool low) {
    const float d = edge - about;
    if (low ? !(d < 0.0f) : !(d > 0.0f)) return std::numeric_limits<float>::infinity();
    return (safe - about) / d;
}

// The largest factor the camera may zoom in by about the board point `about` while `box` stays
// inside `safe`.
float zoom_room(BoardRect safe, BoardRect box, Vec2 about) {
    return std::fmin(std::fmin(edge_room(about.x, safe.min_x, box.min_x, true),
                               edge_room(about.x, safe.max_x, box.max_x, false)),
                     std::fmin(edge_room(about.y, safe.min_y, box.min_y, true),
                               edge_room(about.y, safe.max_y, box.max_y, false)));
}

// The board point a zoom of camera `c` about the frame point `pivot` keeps in place.
Vec2 pivot_point(const Camera& c, Vec2 pivot) {
    return {c.center.x + pivot.x / c.zoom, c.center.y + pivot.y / c.zoom};
}

void punch_in(const Project& project, const CameraPlan& plan, BoardState& state) {
    std::optional<std::size_t> best;
    float best_strength = 0.0f;
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        const ItemState& item = state.items[i];
        if (!effect(project.elements[i].emphasis).punches || !(item.progress >= 1.0f) ||
            !(item.exit_progress <= 0.0f) || !(item.since_drawn > 0.0f)) {
            continue;
        }
        const float w = punch_strength(project.motion, item.since_drawn);
        if (w > 0.0f && (!best || w >= best_strength)) {
            best = i;
            best_strength = w;
        }
    }
    if (!best) return;

    const Element& e = project.elements[*best];
    const Camera c = state.view;
    const float wanted = 1.0f + punch_in_amount(project.shape) * best_strength;
    const BoardRect kept = kept_area(project, c);
    float factor = std::fmin(wanted, zoom_room(kept, plan.framed[*best], e.pos));
    // Nor does it cut an item on the board that the frame holds whole, nor take it into the
    // frame's margin.
    const BoardRect frame = frame_box(project.shape, c);
    for (std::size_t i = 0; i < state.items.size(); ++i) {
        const ItemState& item = state.items[i];
        if (item.progress > 0.0f && item.exit_progress < 1.0f &&
            zoom_room(frame, plan.framed[i], e.pos) >= 1.0f) {
            factor = std::fmin(factor, std::fmax(zoom_room(kept, plan.framed[i], e.pos), 1.0f));
        }
    }
    if (factor > 1.0f) {
        state.view.center = {e.pos.x - (e.pos.x - c.center.x) / factor,
                             e.pos.y - (e.pos.y - c.center.y) / factor};
        state.view.zoom = c.zoom * factor;
    }
}

// Moves the computed views so that the frame's edge cuts no item on the board while they show:
// the earlier items that have not left, nor been grown out of by a Glide entrance, by the time
// the item starts drawing.
void keep_neighbours_whole(const Project& project, CameraPlan& plan) {
    const auto& items = project.elements;
    const std::size_t n = items.size();
    std::vector<std::size_t> grown_into(n, n);
    for (std::size_t i = 0; i < n; ++i)
        if (plan.glide_from[i]) grown_into[*plan.glide_from[i]] = i;
    const float drift = 1.0f + (project.camera_drift ? drift_amount : 0.0f);
    std::vector<BoardRect> on_board;
    for (std::size_t k = 1; k < n; ++k) {
        if (items[k].camera) continue;
        on_board.clear();
        for (std::size_t j = 0; j < k; ++j) {
            const bool left = items[j].exit != Exit::Stay &&
                              plan.steps[j].step_end + exit_secs <= plan.steps[k].draw_start;
            if (!left && grown_into[j] > k) on_board.push_back(plan.framed[j]);
        }
        plan.views[k] =
            uncut_view(project, item_box(items[k], plan.sizes[k]), plan.framed[k], plan.views[k],
                       on_board, drift, std::fmin(plan.overview.zoom, plan.views[k].zoom));
    }
}

}  // namespace

float drift_factor(std::span<const ShotWindow> windows, float drift, std::size_t index, float t) {
    const ShotWindow& w = windows[index];
    const float amount = std::fmax(std::fmin(drift, w.most_drift - 1.0f), 0.0f);
    return 1.0f + amount * smooth((t - w.start) / std::fmax(w.end - w.start, shortest_window_secs));
}

CameraPlan plan_camera(const Project& project, const ItemMeasure& measure) {
    const auto& items = project.elements;
    const std::size_t n = items.size();
    CameraPlan plan;
    plan.steps.reserve(n);
    plan.sizes.reserve(n);
    plan.views.reserve(n);
    plan.framed.reserve(n);
    float step_start = 0.0f;
    for (const Element& e : items) {
        plan.steps.push_back(step_times_from(step_start, e));
        step_start = plan.steps.back().step_end;
        plan.sizes.push_back(measure(e));
        plan.views.push_back(element_view_of_size(project, e, plan.sizes.back()));
        plan.framed.push_back(emphasised_box(e, item_box(e, plan.sizes.back())));
    }
    plan.glide_from = glide_sources(items);
    plan.overview = overview_view_of_sizes(project, plan.sizes);
    keep_neighbours_whole(project, plan);
    const Vec2 pivot = zoom_pivot(project.shape);
    // Shots: runs of items whose views match the run's first view share one window.
    plan.windows.resize(n);
    for (std::size_t first = 0; first < n;) {
        std::size_t last = first;
        while (last + 1 < n && same_view(plan.views[last + 1], plan.views[first]))
            ++last;
        ShotWindow window{plan.steps[first].draw_start, plan.steps[last].step_end};
        // The drift stops short of pushing a framed item out of the kept area; an item the
        // view does not hold whole in its safe area at the start is no item it frames.
        const BoardRect safe = safe_area(project, plan.views[first]);
        const BoardRect kept = kept_area(project, plan.views[first]);
        const Vec2 about = pivot_point(plan.views[first], pivot);
        for (std::size_t i = first; i <= last; ++i) {
            if (zoom_room(safe, plan.framed[i], about) < 1.0f) continue;
            const float room = std::fmax(zoom_room(kept, plan.framed[i], about), 1.0f);
            window.most_drift = std::fmin(window.most_drift, room);
        }
        for (std::size_t i = first; i <= last; ++i)
            plan.windows[i] = window;
        first = last + 1;
    }
    return plan;
}

void camera_at(const Project& project, const CameraPlan& plan, float t, BoardState& state) {
    const auto& items = project.elements;
    const std::size_t n = items.size();
    state.pen_item.reset();
    state.items.assign(n, ItemState{});
    if (n == 0) {
        state.view = {{0.0f, 0.0f}, 1.0f};
        return;
    }
    const float drift = project.camera_drift ? drift_amount : 0.0f;
    const Vec2 pivot = zoom_pivot(project.shape);

    for (std::size_t i = 0; i < n; ++i) {
        const StepTimes& s = plan.steps[i];
        ItemState& item = state.items[i];
        item.since_drawn = std::fmax(t - s.draw_end, 0.0f);
        if (items[i].exit != Exit::Stay && t > s.step_end) {
            item.exit_progress = clamp01((t - s.step_end) / exit_secs);
        }
    }

    // The phase of t: walk the items until one is still moving, drawing or pausing at t.
    std::size_t k = 0;
    for (; k < n; ++k) {
        const StepTimes& s = plan.steps[k];
        const Element& e = items[k];
        if (t < s.draw_start) {
            if (k == 0) {
                state.view = plan.views[0];
            } else if (same_view(plan.views[k - 1], plan.views[k])) {
                state.view = zoomed(plan.views[k], drift_factor(plan.windows, drift, k, t), pivot);
            } else if (project.camera_style == CameraStyle::Cut) {
                state.view = plan.views[k];
            } else {
                const float p =
                    e.move_secs > 0.0f ? clamp01((t - s.step_start) / e.move_secs) : 1.0f;
                const float end_drift =
                    drift_factor(plan.windows, drift, k - 1, t_after_shots) - 1.0f;
                state.view = travel(project, plan.views[k - 1], plan.views[k], p, end_drift, pivot);
            }
            break;
        }
        if (t < s.draw_end) {
            state.items[k].progress =
                e.draw_secs > 0.0f ? clamp01((t - s.draw_start) / e.draw_secs) : 1.0f;
            state.pen_item = k;
            state.view = zoomed(plan.views[k], drift_factor(plan.windows, drift, k, t), pivot);
            break;
        }
        state.items[k].progress = 1.0f;
        if (t < s.step_end) {
            state.view = zoomed(plan.views[k], drift_factor(plan.windows, drift, k, t), pivot);
            break;
        }
    }
    if (k == n) {
        const Camera last = zoomed(plan.views[n - 1],
                                   drift_factor(plan.windows, drift, n - 1, t_after_shots), pivot);
        state.view = last;
        if (project.zoom_out_at_end) {
            const float e = smooth((t - plan.steps[n - 1].step_end) / closing_zoom_secs);
            state.view.zoom = log_lerp(last.zoom, plan.overview.zoom, e);
            state.view.center = lerp(last.center, plan.overview.center, e);
        }
    }

    // A Glide source vanishes the moment its successor starts to grow out of it.
    for (std::size_t i = 0; i < n; ++i) {
        state.items[i].glide_from = plan.glide_from[i];
        if (plan.glide_from[i] && state.items[i].progress > 0.0f) {
            state.items[*plan.glide_from[i]].exit_progress = 1.0f;
        }
    }
    if (project.punch_in) punch_in(project, plan, state);
}

BoardState camera_at(const Project& project, float t, const ItemMeasure& measure) {
    BoardState state;
    camera_at(project, plan_camera(project, measure), t, state);
    return state;
}

}  // namespace tav
