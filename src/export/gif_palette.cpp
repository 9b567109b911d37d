/*
 * Learns a GIF's palette from samples and maps pixels onto it. learn_gif_palette starts from the
 * colours learn_palette finds, refines them by k-means over the samples' distinct colours and
 * gives up the least used one. A GifColourLookup made from the result then serves
 * map_to_gif_palette, which chooses for each tile between plain nearest colours and an ordered
 * dither. The lookup fills its cache as it answers, so threads must not use the same one at once.
 */
#include "export/gif_palette.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "export/gif_frames_p.h"
#include "export/neuquant.h"

namespace tav {
namespace {

// k-means rounds: up to max_rounds while the distinct colours times the rounds stay within
// the budget, but at least min_rounds.
constexpr std::size_t max_rounds = 40;
constexpr std::size_t min_rounds = 6;
// 4194304 colour visits: 200000 distinct colours allow 20 rounds, while 1000000 would allow 4 and
// are given min_rounds instead.
constexpr std::size_t refinement_budget = std::size_t{1} << 22;
// One entry for each value of the 16-bit hash in nearest, so the hash is an index as it stands.
constexpr std::size_t cache_entries = 1 << 16;
// Only white at index 255 would be stored as this same value, and it would merely be searched for
// again each time.
constexpr uint32_t empty_entry = 0xFFFFFFFFu;
// A multiple of the matrix's 4, so a full tile holds whole patterns, whose offsets add up to zero.
constexpr std::size_t tile = 8;
// How far the ordered dither moves a colour at most, in levels of each channel.
constexpr int dither_spread = 12;

// The 4 × 4 Bayer matrix.
constexpr std::array<int, 16> bayer = {0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

// Centres the matrix on zero: 2 × 0 - 15 = -15 gives -180 / 32 = -5, and 2 × 15 - 15 = 15 gives 5.
// The offset depends on the position alone, so a tile that stays the same gets the same indices in
// the next frame and adds nothing to the changed rectangle.
int dither_offset(std::size_t x, std::size_t y) {
    return (2 * bayer[(y % 4) * 4 + x % 4] - 15) * dither_spread / 32;
}

// Clamped because 253 + 5 would otherwise wrap to 2.
uint8_t nudged(uint8_t value, int offset) {
    return static_cast<uint8_t>(std::clamp(value + offset, 0, 255));
}

// A tile's squared error over its pixels and the sums of its source and shown channels.
struct TileError {
    int64_t squares = 0;
    std::array<int64_t, 3> difference{};  // source minus shown, summed

    void add(const GifColourLookup& lookup, const uint8_t* source, uint8_t index) {
        for (int c = 0; c < 3; ++c) {
            const int d = source[c] - lookup.channel(index, c);
            squares += d * d;
            difference[static_cast<std::size_t>(c)] += d;
        }
    }

    // The squared error plus that of the tile's mean colour counted once for every pixel.
    int64_t total(int64_t count) const {
        // Rewards errors that cancel out. If 64 pixels are all 2 too dark in one channel, squares
        // is 256 and the mean term 128 × 128 / 64 = 256, in total 512; with half too dark and half
        // too bright the mean term is 0 and the total 256. `count` must not be zero.
        int64_t mean = 0;
        for (const int64_t d : difference)
            mean += d * d;
        return squares + mean / count;
    }
};

struct WeightedColour {
    uint32_t rgb;  // R | G << 8 | B << 16
    uint32_t count;
};

int channel(uint32_t rgb, int c) {
    return static_cast<int>(rgb >> (8 * c) & 0xFF);
}

// The samples' distinct colours and how often each occurs, in colour order.
std::vector<WeightedColour> colour_counts(std::span<const uint8_t> rgba) {
    std::vector<uint32_t> colours;
    colours.reserve(rgba.size() / 4);
    // Alpha is ignored, and bytes past the last whole pixel are left out.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        colours.push_back(rgba[i] | uint32_t{rgba[i + 1]} << 8 | uint32_t{rgba[i + 2]} << 16);
    // Brings equal colours together, so that comparing with the last entry is enough to count
    // them.
    std::sort(colours.begin(), colours.end());
    std::vector<WeightedColour> counts;
    for (const uint32_t colour : colours) {
        if (!counts.empty() && counts.back().rgb == colour) {
            ++counts.back().count;
        } else {
            counts.push_back({colour, 1});
        }
    }
    return counts;
}

// Of `count` centres (R, G, B each), the nearest to the colour by squared distance.
int nearest_centre(std::span<const int> centres, int count, int r, int g, int b) {
    int best = 0;
    int best_distance = std::numeric_limits<int>::max();
    for (int i = 0; i < count; ++i) {
        const int dr = centres[i * 3] - r;
        const int dg = centres[i * 3 + 1] - g;
        const int db = centres[i * 3 + 2] - b;
        const int distance = dr * dr + dg * dg + db * db;
        // Strictly less, so of equally near centres the lowest index wins.
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return best;
}

struct Round {
    std::vector<uint64_t> taken;  // how many samples each centre took
    bool moved = false;
};

// Moves each centre to the mean of the colours nearest to it. A centre nobody is nearest to moves
// onto one of the colours that lie farthest from theirs, weighted by how often they occur.
Round refine(std::span<const WeightedColour> counts, std::span<int> centres, int count) {
    std::vector<uint64_t> sums(static_cast<std::size_t>(count) * 3);
    Round round{std::vector<uint64_t>(static_cast<std::size_t>(count))};
    std::vector<uint64_t> errors(counts.size());
    // Every colour is assigned with the centres as they stood at the start; they move only after
    // this loop, so the order of the colours doesn't matter.
    for (std::size_t n = 0; n < counts.size(); ++n) {
        const WeightedColour& colour = counts[n];
        const int r = channel(colour.rgb, 0), g = channel(colour.rgb, 1),
                  b = channel(colour.rgb, 2);
        const auto i = static_cast<std::size_t>(nearest_centre(centres, count, r, g, b));
        sums[i * 3] += uint64_t{colour.count} * r;
        sums[i * 3 + 1] += uint64_t{colour.count} * g;
        sums[i * 3 + 2] += uint64_t{colour.count} * b;
        round.taken[i] += colour.count;
        int distance = 0;
        for (std::size_t c = 0; c < 3; ++c) {
            const int d = centres[i * 3 + c] - channel(colour.rgb, static_cast<int>(c));
            distance += d * d;
        }
        // Weighted by occurrence, so a common colour slightly off can outrank a rare one far off.
        errors[n] = uint64_t{colour.count} * static_cast<uint64_t>(distance);
    }
    std::vector<std::size_t> empty;
    for (std::size_t i = 0; i < round.taken.size(); ++i) {
        // No samples means no mean to take, and the division below would be by zero.
        if (round.taken[i] == 0) {
            empty.push_back(i);
            continue;
        }
        for (std::size_t c = 0; c < 3; ++c) {
            // Adding half the count rounds to the nearest: a sum of 7 over 2 samples gives (7 + 1)
            // / 2 = 4.
            const auto mean =
                static_cast<int>((sums[i * 3 + c] + round.taken[i] / 2) / round.taken[i]);
            round.moved = round.moved || mean != centres[i * 3 + c];
            centres[i * 3 + c] = mean;
        }
    }
    if (empty.empty()) return round;
    std::vector<std::size_t> farthest(counts.size());
    for (std::size_t n = 0; n < farthest.size(); ++n)
        farthest[n] = n;
    // With fewer distinct colours than empty centres, the remaining centres stay where they are.
    const std::size_t reseeded = std::min(empty.size(), farthest.size());
    std::partial_sort(farthest.begin(), farthest.begin() + static_cast<std::ptrdiff_t>(reseeded),
                      farthest.end(), [&errors](std::size_t a, std::size_t b) {
                          // Equal errors fall back to the colour order, so that the same samples
                          // choose the same colours.
                          return errors[a] != errors[b] ? errors[a] > errors[b] : a < b;
                      });
    // A colour its centre already met exactly needs no second one. Moving a centre onto it would
    // also set `moved` round after round and keep the refinement from stopping early.
    for (std::size_t k = 0; k < reseeded && errors[farthest[k]] > 0; ++k) {
        for (std::size_t c = 0; c < 3; ++c)
            centres[empty[k] * 3 + c] = channel(counts[farthest[k]].rgb, static_cast<int>(c));
        round.moved = true;
    }
    return round;
}

}  // namespace

GifPalette learn_gif_palette(std::span<const uint8_t> rgba_samples) {
    const NeuQuant quant = learn_palette(rgba_samples, gif_sample_factor);
    std::array<int, NeuQuant::colours * 3> centres{};
    std::copy(quant.palette.begin(), quant.palette.end(), centres.begin());
    const std::vector<WeightedColour> counts = colour_counts(rgba_samples);

    // At most max_rounds rounds, fewer for many distinct colours, and none once nothing moves.
    const std::size_t rounds = std::clamp<std::size_t>(
        refinement_budget / std::max<std::size_t>(1, counts.size()), min_rounds, max_rounds);
    // This round covers all of NeuQuant's colours, since its counts decide which one is dropped.
    Round round = refine(counts, centres, NeuQuant::colours);
    // The least used colour gives way to the transparent index.
    const auto least = static_cast<std::size_t>(
        std::min_element(round.taken.begin(), round.taken.end()) - round.taken.begin());
    // Swapped to the end, so that the later rounds and the final copy can simply take the leading
    // gif_palette_colours centres.
    std::swap_ranges(centres.begin() + static_cast<std::ptrdiff_t>(least * 3),
                     centres.begin() + static_cast<std::ptrdiff_t>(least * 3 + 3),
                     centres.end() - 3);
    // Starts at 1 because the round above counts as the first.
    for (std::size_t n = 1; n < rounds && round.moved; ++n)
        round = refine(counts, centres, gif_palette_colours);
    GifPalette palette;
    for (std::size_t i = 0; i < std::size_t{gif_palette_colours} * 3; ++i)
        palette.rgb[i] = static_cast<uint8_t>(centres[i]);
    return palette;
}

// Keeps the colours as the ints that nearest_centre compares. Cached answers hold for this palette
// only, so another palette needs its own lookup.
GifColourLookup::GifColourLookup(const GifPalette& palette) : cache_(cache_entries, empty_entry) {
    std::copy_n(palette.rgb.begin(), colours_.size(), colours_.begin());
}

uint8_t GifColourLookup::nearest(uint8_t r, uint8_t g, uint8_t b) {
    const uint32_t colour = r | uint32_t{g} << 8 | uint32_t{b} << 16;
    // The top 16 bits of the product choose the entry. Colours that share one replace each other,
    // so the entry also holds its colour in the low 24 bits to be checked: (1, 2, 3) at index 5 is
    // stored as 0x05030201.
    uint32_t& entry = cache_[(colour * 2654435761u) >> 16];
    if (entry != empty_entry && (entry & 0xFFFFFF) == colour)
        return static_cast<uint8_t>(entry >> 24);
    const auto index = static_cast<uint8_t>(nearest_centre(colours_, gif_palette_colours, r, g, b));
    entry = colour | uint32_t{index} << 24;
    return index;
}

void map_to_gif_palette(GifColourLookup& lookup, std::span<const uint8_t> rgba, uint16_t width,
                        std::span<uint8_t> out) {
    // The row count below divides by the width.
    if (width == 0) return;
    // Only whole rows that both spans have room for are mapped.
    const std::size_t height = std::min(rgba.size() / 4, out.size()) / width;
    std::array<uint8_t, tile * tile> dithered{};
    for (std::size_t top = 0; top < height; top += tile) {
        for (std::size_t left = 0; left < width; left += tile) {
            const std::size_t bottom = std::min(height, top + tile);
            const std::size_t right = std::min<std::size_t>(width, left + tile);
            TileError plain, mixed;
            for (std::size_t y = top; y < bottom; ++y) {
                for (std::size_t x = left; x < right; ++x) {
                    const std::size_t at = y * width + x;
                    const uint8_t* p = &rgba[at * 4];
                    out[at] = lookup.nearest(p[0], p[1], p[2]);
                    plain.add(lookup, p, out[at]);
                }
            }
            // Each pixel is matched exactly, so dithering could not improve the tile.
            if (plain.squares == 0) continue;
            for (std::size_t y = top; y < bottom; ++y) {
                for (std::size_t x = left; x < right; ++x) {
                    const uint8_t* p = &rgba[(y * width + x) * 4];
                    const int offset = dither_offset(x, y);
                    const uint8_t index = lookup.nearest(nudged(p[0], offset), nudged(p[1], offset),
                                                         nudged(p[2], offset));
                    // Rows are `tile` apart here even where the picture's edge cuts the tile
                    // short; the copy back relies on the same spacing.
                    dithered[(y - top) * tile + (x - left)] = index;
                    // Measured against the source pixel, not the nudged one, so that both totals
                    // judge the same thing.
                    mixed.add(lookup, p, index);
                }
            }
            const int64_t count = static_cast<int64_t>((bottom - top) * (right - left));
            // `out` already holds the plain indices, so a tie or a worse dither needs no copying.
            if (mixed.total(count) >= plain.total(count)) continue;
            for (std::size_t y = top; y < bottom; ++y) {
                std::copy_n(&dithered[(y - top) * tile], right - left, &out[y * width + left]);
            }
        }
    }
}

}  // namespace tav
