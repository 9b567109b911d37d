/*
 * Gathers colour samples for a GIF's palette and cuts each frame down to the rectangle that
 * changed. The merger holds one frame back because its delay may still grow, so flush has to
 * follow the last add or that frame is never written. Frames are compared as palette indices
 * rather than colours, so every add needs a lookup over the same palette.
 */
#include "export/gif_frames_p.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/core.h>

#include "base/saturate.h"
#include "base/try.h"

namespace tav {
namespace {

// The frames' worth of samples at one pixel in 7 past which the sampler halves them.
constexpr std::size_t most_sampled_frames = 48;

}  // namespace

void append_palette_samples(std::span<const uint8_t> rgba, std::vector<uint8_t>& samples,
                            std::size_t step, std::size_t first) {
    const std::size_t pixels = rgba.size() / 4;
    // Otherwise the unsigned subtraction below would wrap around.
    if (first >= pixels) return;
    // The division rounds up: 20 pixels from pixel 2 at step 7 give (18 + 6) / 7 = 3 samples,
    // which are pixels 2, 9 and 16.
    samples.reserve(samples.size() + (pixels - first + step - 1) / step * 4);
    for (std::size_t i = first; i < pixels; i += step) {
        const uint8_t* p = rgba.data() + i * 4;
        samples.insert(samples.end(), {p[0], p[1], p[2], 255});
    }
}

void GifPaletteSampler::add(std::span<const uint8_t> rgba) {
    if (frames_ == 0) {
        // A frame of 700 pixels gives 100 samples or 400 bytes, and so a budget of 48 × 400 =
        // 19200 bytes.
        const std::size_t per_frame =
            (rgba.size() / 4 + palette_pixel_step - 1) / palette_pixel_step * 4;
        budget_ = most_sampled_frames * per_frame;
        // A frame's samples may pass the budget before they are halved.
        samples_.reserve(budget_ + per_frame);
    }
    append_palette_samples(rgba, samples_, step_, frames_ % step_);
    ++frames_;
    while (samples_.size() > budget_) {
        std::size_t kept = 0;
        // Moves samples 0, 2, 4 and so on down in place, 4 bytes each; of 5 samples 3 stay.
        for (std::size_t at = 0; at < samples_.size(); at += 8, kept += 4)
            std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(at), 4,
                        samples_.begin() + static_cast<std::ptrdiff_t>(kept));
        samples_.resize(kept);
        // Later frames are sampled as thinly as the earlier ones now are, so that old and new
        // weigh alike.
        step_ *= 2;
    }
}

GifRect changed_rect(std::span<const uint8_t> before, std::span<const uint8_t> after,
                     uint16_t width, uint16_t height) {
    // These starting values lie outside the screen, so the first differing row replaces them all;
    // a bottom still at -1 means no row differed.
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const std::size_t row = std::size_t(y) * width;
        int x = 0;
        while (x < width && before[row + x] == after[row + x])
            ++x;
        if (x == width) continue;
        int last = width - 1;
        // Needs no bound, since pixel x of this row is known to differ and stops it.
        while (before[row + last] == after[row + last])
            --last;
        left = std::min(left, x);
        right = std::max(right, last);
        top = std::min(top, y);
        bottom = y;
    }
    if (bottom < 0) return {};
    return {static_cast<uint16_t>(left), static_cast<uint16_t>(top),
            static_cast<uint16_t>(right - left + 1), static_cast<uint16_t>(bottom - top + 1)};
}

uint16_t gif_frame_delay(float fps) {
    return saturate_cast<uint16_t>(std::round(100.0f / fps));
}

std::expected<void, std::string> GifFrameMerger::add(GifColourLookup& lookup,
                                                     std::span<const uint8_t> rgba,
                                                     GifWriter& writer) {
    const std::size_t pixels = std::size_t{width_} * height_;
    if (rgba.size() / 4 < pixels) {
        return std::unexpected(
            fmt::format("The GIF encoder failed: a frame has {} pixels where the picture has {}.",
                        rgba.size() / 4, pixels));
    }
    indices_.resize(pixels);
    map_to_gif_palette(lookup, rgba.first(pixels * 4), width_, indices_);
    // An empty screen marks the first frame, which has nothing to be compared with.
    const bool first = screen_.empty();
    const GifRect changed =
        first ? GifRect{0, 0, width_, height_} : changed_rect(screen_, indices_, width_, height_);
    // With a delay of 8 the pending one may grow while it is below 65527, so the sum reaches 65534
    // at most.
    if (pending_ && changed.width == 0 && pending_delay_ < 65535 - delay_) {
        pending_delay_ = static_cast<uint16_t>(pending_delay_ + delay_);
        return {};
    }
    // Must come before the pending fields below are overwritten with the new frame.
    if (pending_) TAV_TRY(writer.write_frame(pending_rect_, pending_indices_, pending_delay_));
    // An unchanged frame gets here once the delay can't grow, or after a flush; its single pixel
    // equals the screen's and so becomes transparent.
    pending_rect_ = changed.width == 0 ? GifRect{0, 0, 1, 1} : changed;
    pending_indices_.clear();
    for (std::size_t y = pending_rect_.top;
         y < std::size_t{pending_rect_.top} + pending_rect_.height; ++y) {
        const std::size_t row = y * width_ + pending_rect_.left;
        for (std::size_t at = row; at < row + pending_rect_.width; ++at) {
            // `first` is tested before screen_ is read, as the screen is still empty then.
            const bool kept = !first && indices_[at] == screen_[at];
            pending_indices_.push_back(kept ? gif_transparent_index : indices_[at]);
        }
    }
    // The new indices become the screen for the next comparison, and the old screen's memory is
    // reused for mapping.
    std::swap(screen_, indices_);
    pending_ = true;
    pending_delay_ = delay_;
    return {};
}

std::expected<void, std::string> GifFrameMerger::flush(GifWriter& writer) {
    if (!pending_) return {};
    // Cleared before the write, so a second flush writes nothing even if this one fails.
    pending_ = false;
    return writer.write_frame(pending_rect_, pending_indices_, pending_delay_);
}

}  // namespace tav
