/*
 * Turns a pen's width and scale into a stroke's style. Both public functions share style_of and
 * differ only in the constants they pass, one set for drawings and one for text.
 */
#include "render/stroke_style.h"

namespace tav {
namespace {

struct Look {
    uint32_t stroke_seed;  // seed step from one stroke to the next
    float amplitude;       // per unit of pen width
    float wavelength;      // source units per noise cell
    float end_width;
};

constexpr Look drawing_look{104729, 0.32f, 38.0f, 0.45f};
constexpr Look text_look{7717, 0.3f, 30.0f, 0.6f};

StrokeStyle style_of(const Look& look, std::optional<uint32_t> boil_frame, float pen_width,
                     float pixels_per_unit, std::size_t stroke_index) {
    // thin_tolerance keeps its default of 0, so no points are dropped unless the caller sets it.
    StrokeStyle style{.wobble = std::nullopt,
                      .end_width = look.end_width,
                      .taper_start = true,
                      .taper_end = true};
    if (boil_frame) {
        // Wraps in 32 bits.
        const uint32_t seed =
            *boil_frame * 7919u + static_cast<uint32_t>(stroke_index) * look.stroke_seed;
        // The seed depends on frame and stroke alone, so repainting within a frame gives the same
        // shape. For a drawing, frame 1 and stroke 2 give 7919 + 209458 = 217377, and a pen of
        // width 4 wobbles by up to 1.28.
        style.wobble = Wobble{.seed = seed,
                              .amplitude = look.amplitude * pen_width,
                              .wavelength = look.wavelength * pixels_per_unit};
    }
    return style;
}

}  // namespace

StrokeStyle stroke_style(std::optional<uint32_t> boil_frame, float pen_width, float pixels_per_unit,
                         std::size_t stroke_index) {
    return style_of(drawing_look, boil_frame, pen_width, pixels_per_unit, stroke_index);
}

StrokeStyle text_stroke_style(std::optional<uint32_t> boil_frame, float pen_width,
                              float pixels_per_unit, std::size_t stroke_index) {
    return style_of(text_look, boil_frame, pen_width, pixels_per_unit, stroke_index);
}

}  // namespace tav
