#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "model/camera_path.h"
#include "model/project.h"
#include "raster/rasterise.h"

namespace tav {

// Motion blur of an export: how far the picture moves around a frame's time, and how a blurred
// frame is sampled. All figures are 32-bit floats, as the frame loop computes them.

// Below this many pixels of movement a frame is drawn once, sharp.
inline constexpr float blur_threshold_px = 6.0f;

// The pixels the picture moves between the boards `before` (at max(t − dt/4, 0)) and `after` (at
// t + dt/4) of the refitted `project`, on frames `frame_width` pixels wide: the larger of the
// camera's pan, its zoom (|ln| of the zoom ratio × half the width) and, for each item whose reveal
// or exit moves it (MoveIn, SlideDown, FromLeft, FromRight, Spin, FromAnchor, Glide, Carry; the
// SlideOut exits and TowardAnchor) while it runs between the two, its change of progress × 2.3
// widths. A term that is not a number never counts. The states hold one entry per item.
float frame_motion(const Project& project, const BoardState& before, const BoardState& after,
                   uint32_t frame_width);

// The samples of a blurred frame: about one per 2.5 pixels of movement, 2 to 20 of them, spread
// evenly over `span` seconds centred on the frame's time.
struct BlurPlan {
    uint32_t samples = 0;
    float span = 0.0f;  // at most half a frame interval
};

// The blur for `speed` pixels on frames `frame_secs` apart; none below blur_threshold_px (or for
// a speed that is not a number): the frame is drawn once.
std::optional<BlurPlan> blur_plan(float speed, float frame_secs);

// The time of sample `k` (0 .. samples − 1) of the frame at `t`; never before 0.
float blur_sample_time(const BlurPlan& plan, float t, uint32_t k);

// A frame's samples are summed over the background they are drawn on, so that a sample costs only
// the pixels it drew: outside the columns some sample wrote, every sample is the background, and
// so is their average. Row by row, the counters cover the columns from the first to the last that
// any sample so far wrote; columns a sample brings into them start as that sample plus the
// background for each of the others (what the earlier samples were there), and columns already in
// them add how far the sample lies from the background. 16 bits hold the sum of the most samples a
// frame takes (20 × 255); the differences are added modulo 2^16, and the sums come out exact as
// the true total fits.

// The counters for the first of `samples` samples (as many as the sample has bytes):
// sample + (samples − 1) × background, byte by byte.
void start_blur_sums(std::span<const uint8_t> sample, std::span<const uint8_t> background,
                     uint32_t samples, std::span<uint16_t> sums);

// Adds sample − background to the counters, byte by byte (as many as the sample has bytes).
void add_blur_difference(std::span<const uint8_t> sample, std::span<const uint8_t> background,
                         std::span<uint16_t> sums);

// Sums one of `samples` samples' row into its counters, the row's columns from `drawn.first` to
// `drawn.last` (none at first), which grow to take the columns it wrote, `written`. `sample` is
// the row as the sample left it, the background wherever it did not write; `background` and
// `sums` are the row's, as many bytes as `sample`.
void add_blur_sample(std::span<const uint8_t> sample, std::span<const uint8_t> background,
                     uint32_t samples, WrittenColumns written, WrittenColumns& drawn,
                     std::span<uint16_t> sums);

// The rounded average of `samples` (1 to 20) added samples, alpha included: (sum + samples / 2) /
// samples in integers.
void average_blur_samples(std::span<const uint16_t> sums, uint32_t samples,
                          std::span<uint8_t> frame);

}  // namespace tav
