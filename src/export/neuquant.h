#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace tav {

// A palette of 256 colours learnt by Dekker's NeuQuant (a self-organising map of colours, 1994),
// and the nearest-colour look-up over it. Integer arithmetic throughout, so the palette is the
// same for the same samples on every machine.
struct NeuQuant {
    static constexpr int colours = 256;

    // The learnt colours in index order, R, G, B.
    std::array<uint8_t, colours * 3> palette{};
    // The map sorted by green, each entry R, G, B and its palette index, and where each green
    // value's search starts in it.
    std::array<std::array<int, 4>, colours> sorted{};
    std::array<int, 256> green_start{};
};

// Learns from RGBA samples (alpha is not read), looking at one in `sample_factor` (1..30, 1 for
// fewer than 503 samples); no samples give a grey ramp.
NeuQuant learn_palette(std::span<const uint8_t> rgba_samples, int sample_factor);

// The index of the palette colour nearest to (r, g, b) by the sum of channel differences; of
// equal ones, the first the search meets.
uint8_t nearest_index(const NeuQuant& quant, uint8_t r, uint8_t g, uint8_t b);

// Palette indices of RGBA pixels (alpha is not read: frames are opaque), one per whole pixel.
void map_to_palette(const NeuQuant& quant, std::span<const uint8_t> rgba, std::span<uint8_t> out);

}  // namespace tav
