#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "base/geometry.h"
#include "model/glide.h"
#include "model/measure.h"
#include "model/project.h"
#include "model/timing.h"

namespace tav {

// One item's state on the board at a time point.
struct ItemState {
    float progress = 0.0f;                       // reveal, 0..1
    float exit_progress = 0.0f;                  // leaving, 0..1
    float since_drawn = 0.0f;                    // seconds since its draw end, 0 before
    std::optional<std::size_t> glide_from = {};  // the earlier item a Glide entrance grows out of
    friend bool operator==(const ItemState&, const ItemState&) = default;
};

// The board at one time point: what the painter draws for a frame.
struct BoardState {
    std::optional<std::size_t> pen_item;  // the item being drawn, if any
    std::vector<ItemState> items;         // one per item
    Camera view;
};

// The time span of the shot an item belongs to: from the shot's first draw start to the step
// end of its last item; and the largest drift factor that keeps the items the shot frames, with
// their emphasis, inside its safe area.
struct ShotWindow {
    float start = 0.0f;
    float end = 0.0f;
    float most_drift = std::numeric_limits<float>::infinity();
};

// What the camera path needs of a project that does not depend on the time: build it once per
// change of the project (or of the measure) and evaluate any number of frames from it.
struct CameraPlan {
    std::vector<StepTimes> steps;
    std::vector<Size> sizes;        // measured once per item
    std::vector<BoardRect> framed;  // each item's box with what its emphasis paints around it
    std::vector<Camera> views;
    std::vector<ShotWindow> windows;
    std::vector<std::optional<std::size_t>> glide_from;
    Camera overview;
};

CameraPlan plan_camera(const Project& project, const ItemMeasure& measure);

// The board at time `t` from a plan of the same project, written into `state` so that a caller
// that keeps it allocates nothing per frame.
void camera_at(const Project& project, const CameraPlan& plan, float t, BoardState& state);

// The board at time `t`, planned afresh.
BoardState camera_at(const Project& project, float t, const ItemMeasure& measure);

// 1 + drift × the eased share of the item's shot window elapsed at `t`, the drift held to what
// the window leaves room for.
float drift_factor(std::span<const ShotWindow> windows, float drift, std::size_t index, float t);

}  // namespace tav
