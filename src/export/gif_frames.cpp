#include "export/gif_frames_p.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/saturate.h"
#include "base/try.h"

namespace tav {
namespace {

constexpr std::size_t sampled_frames = 24;
constexpr std::size_t sample_pixel_step = 7;

}  // namespace

std::vector<std::size_t> palette_sample_frames(std::size_t count) {
    const std::size_t step = std::max<std::size_t>(1, count / sampled_frames);
    std::vector<std::size_t> frames;
    for (std::size_t index = 0; index < count; index += step)
        frames.push_back(index);
    return frames;
}

void append_palette_samples(std::span<const uint8_t> rgba, std::vector<uint8_t>& samples) {
    const std::size_t pixels = rgba.size() / 4;
    samples.reserve(samples.size() + (pixels + sample_pixel_step - 1) / sample_pixel_step * 4);
    for (std::size_t i = 0; i < pixels; i += sample_pixel_step) {
        const uint8_t* p = rgba.data() + i * 4;
        samples.insert(samples.end(), {p[0], p[1], p[2], 255});
    }
}

uint16_t gif_frame_delay(float fps) {
    return saturate_cast<uint16_t>(std::round(100.0f / fps));
}

std::expected<void, std::string> GifFrameMerger::add(const NeuQuant& quant,
                                                     std::span<const uint8_t> rgba,
                                                     GifWriter& writer) {
    indices_.resize(rgba.size() / 4);
    map_to_palette(quant, rgba, indices_);
    if (pending_ && indices_ == pending_indices_ && pending_delay_ < 65535 - delay_) {
        pending_delay_ = static_cast<uint16_t>(pending_delay_ + delay_);
        return {};
    }
    if (pending_) TAV_TRY(writer.write_frame(pending_indices_, pending_delay_));
    std::swap(pending_indices_, indices_);
    pending_ = true;
    pending_delay_ = delay_;
    return {};
}

std::expected<void, std::string> GifFrameMerger::flush(GifWriter& writer) {
    if (!pending_) return {};
    pending_ = false;
    return writer.write_frame(pending_indices_, pending_delay_);
}

}  // namespace tav
