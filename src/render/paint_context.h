#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "model/enums.h"
#include "render/fonts/font_context.h"
#include "render/stroke_timing.h"

namespace tav {

// A built-in line drawing as the item painter reads it, in drawing units (a 200 × 200 box centred
// on (100, 100)). The views point into a catalogue that outlives the frame.
struct DrawingArt {
    std::span<const PenStroke> strokes;    // in pen order
    std::span<const PenStroke> fills;      // closed regions beneath the strokes
    const StrokeTiming* timing = nullptr;  // of `strokes`; never null in a found drawing
};

// Finds the drawing whose name is exactly `name` (same bytes), or none.
using DrawingLookup = std::optional<DrawingArt> (*)(std::string_view name);

// What every item of one frame is painted with. Built once per frame by its painter and read by
// each item's painting on that thread.
struct PaintContext {
    // Present while the lines boil: the frame's wobble seed, which changes eight times a second.
    std::optional<uint32_t> boil_frame;
    FontContext& fonts;  // this thread's, for text layout and item sizes
    bool left_handed = false;
    Motion motion = Motion::Calm;
    DrawingLookup find_drawing = nullptr;  // none: drawing items paint nothing
};

// The wobble seed of the moment `seconds` into the scene: floor(8 × seconds), held to the range
// of 32 bits; negative and NaN times give 0.
uint32_t boil_frame(float seconds);

}  // namespace tav
