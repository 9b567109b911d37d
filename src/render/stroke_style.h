#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace tav {

// The sideways shiver of a stroke's points while the board's lines boil, in painter units.
struct Wobble {
    uint32_t seed = 0;        // the noise pattern depends on this alone
    float amplitude = 0.0f;   // the largest sideways move
    float wavelength = 0.0f;  // stroke length per noise cell; below 4 counts as 4
};

// How one pen stroke is painted.
struct StrokeStyle {
    std::optional<Wobble> wobble;
    float end_width = 1.0f;  // width at a tapered end, as a share of the full width
    bool taper_start = false;
    bool taper_end = false;
    // Points whose removal moves the line by no more than this (painter units) are dropped;
    // 0 keeps them all.
    float thin_tolerance = 0.0f;
};

// The style of stroke `stroke_index` of a drawing, `pen_width` in painter units and
// `pixels_per_unit` painter units per drawing unit. `boil_frame` is present while the lines
// boil; it changes eight times a second and reseeds every stroke's wobble.
StrokeStyle stroke_style(std::optional<uint32_t> boil_frame, float pen_width, float pixels_per_unit,
                         std::size_t stroke_index);

// The same for a stroke of handwritten text, `pixels_per_unit` per font unit.
StrokeStyle text_stroke_style(std::optional<uint32_t> boil_frame, float pen_width,
                              float pixels_per_unit, std::size_t stroke_index);

}  // namespace tav
