#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <vector>

#include "export/gif_writer_p.h"
#include "export/neuquant.h"

namespace tav {

// The palette looks at one in 10 of its samples.
inline constexpr int gif_sample_factor = 10;

// The frames the palette learns from: 0, step, 2 × step, ... with step = max(1, count / 24), so
// from 24 frames on between 24 and 47 of them.
std::vector<std::size_t> palette_sample_frames(std::size_t count);

// Appends every 7th pixel of an RGBA frame (0, 7, 14, ...) to the samples, as R, G, B, 255.
void append_palette_samples(std::span<const uint8_t> rgba, std::vector<uint8_t>& samples);

// Hundredths of a second per frame: 100 / fps rounded half away from zero, held to 0..65535
// (8 at 12.5 fps).
uint16_t gif_frame_delay(float fps);

// Turns frames into GIF frames, one behind: a frame whose palette indices equal the one before
// it only lengthens that one's delay, as long as the sum stays at most 65534. Its two index
// buffers are reused from frame to frame.
class GifFrameMerger {
  public:
    explicit GifFrameMerger(uint16_t delay) : delay_(delay) {}

    // Maps the RGBA frame to palette indices and merges it or writes the frame before it.
    std::expected<void, std::string> add(const NeuQuant& quant, std::span<const uint8_t> rgba,
                                         GifWriter& writer);
    // Writes the last frame.
    std::expected<void, std::string> flush(GifWriter& writer);

  private:
    uint16_t delay_;
    bool pending_ = false;
    uint16_t pending_delay_ = 0;
    std::vector<uint8_t> pending_indices_;
    std::vector<uint8_t> indices_;
};

}  // namespace tav
