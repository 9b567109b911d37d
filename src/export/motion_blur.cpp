#include "export/motion_blur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/cpu_clones.h"
#include "base/saturate.h"
#include "base/vec2_ops.h"
#include "model/board_width.h"
#include "model/effects.h"

namespace tav {
namespace {

constexpr float px_per_sample = 2.5f;
constexpr uint32_t fewest_samples = 2;
constexpr uint32_t most_samples = 20;
// A moving entrance or exit covers up to 1.15 frame widths over its progress; the 2 makes up for
// the quarter frame either side measuring half of the frame interval.
constexpr float item_travel_widths = 1.15f;

// The pixels an item travels as its progress runs from `a` to `b`, when it runs in between.
float item_travel(float a, float b, float width) {
    if (!(a < 1.0f && b > 0.0f)) return 0.0f;
    return std::fabs(b - a) * (width * item_travel_widths) * 2.0f;
}

}  // namespace

float frame_motion(const Project& project, const BoardState& before, const BoardState& after,
                   uint32_t frame_width) {
    const float width = static_cast<float>(frame_width);
    const float pan =
        ((width / board_width(project.shape)) * length(after.view.center - before.view.center)) *
        before.view.zoom;
    const float zoom =
        std::fabs(std::log(after.view.zoom / std::fmax(before.view.zoom, 0.001f))) * width * 0.5f;
    // fmax passes over a NaN, so a term that is not a number never counts.
    float speed = std::fmax(pan, zoom);
    const std::size_t count =
        std::min({project.elements.size(), before.items.size(), after.items.size()});
    for (std::size_t i = 0; i < count; ++i) {
        const Element& element = project.elements[i];
        const ItemState& a = before.items[i];
        const ItemState& b = after.items[i];
        if (effect(element.reveal).moves) {
            speed = std::fmax(speed, item_travel(a.progress, b.progress, width));
        }
        if (effect(element.exit).family == ExitFamily::Slide) {
            speed = std::fmax(speed, item_travel(a.exit_progress, b.exit_progress, width));
        }
    }
    return speed;
}

std::optional<BlurPlan> blur_plan(float speed, float frame_secs) {
    if (!(speed >= blur_threshold_px)) return std::nullopt;
    const uint32_t samples = std::clamp(saturate_cast<uint32_t>(std::ceil(speed / px_per_sample)),
                                        fewest_samples, most_samples);
    const float half = frame_secs * 0.5f;
    const float share = std::fmin(static_cast<float>(samples) * px_per_sample / speed, 1.0f);
    return BlurPlan{samples, share * half};
}

float blur_sample_time(const BlurPlan& plan, float t, uint32_t k) {
    const float start = t - plan.span / 2.0f;
    return std::fmax(
        start + (static_cast<float>(k) + 0.5f) * plan.span / static_cast<float>(plan.samples),
        0.0f);
}

TAV_AVX2_CLONES void start_blur_sums(std::span<const uint8_t> sample,
                                     std::span<const uint8_t> background, uint32_t samples,
                                     std::span<uint16_t> sums) {
    const std::size_t count = std::min({sample.size(), background.size(), sums.size()});
    const auto others = static_cast<uint16_t>(samples - 1);
    for (std::size_t i = 0; i < count; ++i)
        sums[i] = static_cast<uint16_t>(sample[i] + background[i] * others);
}

TAV_AVX2_CLONES void add_blur_difference(std::span<const uint8_t> sample,
                                         std::span<const uint8_t> background,
                                         std::span<uint16_t> sums) {
    const std::size_t count = std::min({sample.size(), background.size(), sums.size()});
    for (std::size_t i = 0; i < count; ++i)
        sums[i] = static_cast<uint16_t>(sums[i] + sample[i] - background[i]);
}

void add_blur_sample(std::span<const uint8_t> sample, std::span<const uint8_t> background,
                     uint32_t samples, WrittenColumns written, WrittenColumns& drawn,
                     std::span<uint16_t> sums) {
    if (written.last < written.first) return;
    // The bytes of columns `first` to `last` of a row.
    auto columns = [](auto row, int32_t first, int32_t last) {
        return row.subspan(std::size_t(first) * 4, std::size_t(last - first + 1) * 4);
    };
    auto start = [&](int32_t first, int32_t last) {
        start_blur_sums(columns(sample, first, last), columns(background, first, last), samples,
                        columns(sums, first, last));
    };
    if (drawn.last < drawn.first) {
        start(written.first, written.last);
        drawn = written;
        return;
    }
    // Columns between the sample's and those already summed are the background in every sample so
    // far, this one included: they start with the rest of the columns brought in.
    if (written.first < drawn.first) start(written.first, drawn.first - 1);
    if (written.last > drawn.last) start(drawn.last + 1, written.last);
    const int32_t first = std::max(written.first, drawn.first);
    const int32_t last = std::min(written.last, drawn.last);
    if (first <= last) {
        add_blur_difference(columns(sample, first, last), columns(background, first, last),
                            columns(sums, first, last));
    }
    drawn = {std::min(written.first, drawn.first), std::max(written.last, drawn.last)};
}

TAV_AVX2_CLONES void average_blur_samples(std::span<const uint16_t> sums, uint32_t samples,
                                          std::span<uint8_t> frame) {
    // Integer division by a multiplication that vectorises: (sum + half) / n is at most 2555 and
    // its fraction, when not 0, at least 1/20, so the float product (off by under 4e-4) plus
    // 1/256 truncates to the exact quotient.
    const std::size_t count = std::min(sums.size(), frame.size());
    const float half = static_cast<float>(samples / 2);
    const float reciprocal = 1.0f / static_cast<float>(samples);
    constexpr float nudge = 1.0f / 256.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const float quotient = (static_cast<float>(sums[i]) + half) * reciprocal + nudge;
        frame[i] = static_cast<uint8_t>(static_cast<int32_t>(quotient));
    }
}

}  // namespace tav
