#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace tav {

// A GIF video's palette: 255 colours learnt from its frames and index 255 left for the
// transparent pixels of frames that only change part of the screen.
inline constexpr uint8_t gif_transparent_index = 255;
inline constexpr int gif_palette_colours = 255;

struct GifPalette {
    // R, G, B of each index; index 255 is black and never chosen.
    std::array<uint8_t, 768> rgb{};
};

// NeuQuant's colours (neuquant.h) learnt from the RGBA samples, then moved to the means of the
// samples nearest to them (k-means) so that the squared error falls, a colour no sample is
// nearest to moving onto a sample far from its own; the least used one is dropped to free the
// transparent index. Samples of at most 255 distinct colours are kept exactly. The same samples
// give the same palette.
GifPalette learn_gif_palette(std::span<const uint8_t> rgba_samples);

// The nearest palette colour by squared distance (of equal ones the lowest index), with a small
// cache of recent answers: boards repeat few colours.
class GifColourLookup {
  public:
    explicit GifColourLookup(const GifPalette& palette);

    uint8_t nearest(uint8_t r, uint8_t g, uint8_t b);
    // Channel c (0 R, 1 G, 2 B) of a palette colour below gif_palette_colours.
    int channel(uint8_t index, int c) const { return colours_[index * 3 + c]; }

  private:
    std::array<int, gif_palette_colours * 3> colours_{};
    // Each entry R | G << 8 | B << 16 | index << 24; index 255 marks an empty entry.
    std::vector<uint32_t> cache_;
};

// Palette indices of an RGBA frame `width` pixels wide (alpha is not read: frames are opaque), one
// per whole pixel of its whole rows. Each tile of 8 × 8 takes the nearest colours, or an ordered
// dither of them where that comes closer to the source counting both each pixel's error and the
// tile's mean colour: a smooth sky then mixes two colours instead of showing a band. A tile's
// indices depend on its own pixels alone, so an unchanged tile maps to the same indices.
void map_to_gif_palette(GifColourLookup& lookup, std::span<const uint8_t> rgba, uint16_t width,
                        std::span<uint8_t> out);

}  // namespace tav
