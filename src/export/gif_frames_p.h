#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "export/gif_palette.h"
#include "export/gif_writer_p.h"

namespace tav {

// The palette looks at one in 10 of its samples.
inline constexpr int gif_sample_factor = 10;

// A picture's palette learns from one pixel in 7.
inline constexpr std::size_t palette_pixel_step = 7;

// Appends every `step`th pixel of an RGBA frame from pixel `first` (first, first + step, ...) to
// the samples, as R, G, B, 255.
void append_palette_samples(std::span<const uint8_t> rgba, std::vector<uint8_t>& samples,
                            std::size_t step = palette_pixel_step, std::size_t first = 0);

// The samples a GIF's palette learns from, taken from every frame as it comes, so that a colour
// any frame shows, however briefly, can reach the palette: one pixel in `step` of each, 7 at first,
// frame n from pixel n mod step, so that a still picture is sampled all over within `step` frames.
// Once the samples pass what 48 frames give at one in 7, every other one is dropped and the step
// doubles: they stay between 24 and 48 frames' worth however long the video, and every frame keeps
// about the same share. Their memory is taken at the first frame.
class GifPaletteSampler {
  public:
    // An RGBA frame of the first frame's size.
    void add(std::span<const uint8_t> rgba);

    std::span<const uint8_t> samples() const { return samples_; }
    std::size_t step() const { return step_; }

  private:
    std::size_t step_ = palette_pixel_step;
    std::size_t frames_ = 0;
    std::size_t budget_ = 0;  // bytes
    std::vector<uint8_t> samples_;
};

// The smallest rectangle holding every index that differs between two screens of width × height;
// none (0 × 0) when they are equal.
GifRect changed_rect(std::span<const uint8_t> before, std::span<const uint8_t> after,
                     uint16_t width, uint16_t height);

// Hundredths of a second per frame: 100 / fps rounded half away from zero, held to 0..65535
// (8 at 12.5 fps).
uint16_t gif_frame_delay(float fps);

// Turns frames into GIF frames, one behind. Each frame is mapped to palette indices and only the
// rectangle where they differ from the screen so far is written, its unchanged pixels
// transparent, so that a hand drawing a stroke writes little more than the stroke. A frame that
// changes nothing only lengthens the delay of the one before it, as long as the sum stays at most
// 65534; past that it becomes a transparent pixel of its own. The first frame covers the screen.
// Its buffers are reused from frame to frame.
class GifFrameMerger {
  public:
    GifFrameMerger(uint16_t delay, uint16_t width, uint16_t height)
        : delay_(delay), width_(width), height_(height) {}

    // Maps the RGBA frame (at least width × height pixels) to palette indices and merges it or
    // writes the frame before it.
    std::expected<void, std::string> add(GifColourLookup& lookup, std::span<const uint8_t> rgba,
                                         GifWriter& writer);
    // Writes the last frame.
    std::expected<void, std::string> flush(GifWriter& writer);

  private:
    uint16_t delay_;
    uint16_t width_;
    uint16_t height_;
    bool pending_ = false;
    uint16_t pending_delay_ = 0;
    GifRect pending_rect_;
    std::vector<uint8_t> pending_indices_;  // the pending frame's rectangle
    std::vector<uint8_t> screen_;           // the whole screen once the pending frame shows
    std::vector<uint8_t> indices_;
};

}  // namespace tav
