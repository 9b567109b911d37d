#pragma once

#include <array>
#include <cstddef>

#include "model/enums.h"

namespace tav {

// How people read a video shape: its short name (under a shape tile), its long name and what it
// is used for (hover texts "{long}: {uses}", the settings page and its status message).
struct ShapeTileTexts {
    Shape shape;
    const char* short_name;
    const char* long_name;
    const char* uses;
};

// In the enum's order, so a shape indexes its row.
inline constexpr std::array<ShapeTileTexts, 3> shape_tile_texts{{
    {Shape::Wide, "Wide", "Wide 16:9", "YouTube, slides, websites"},
    {Shape::Tall, "Tall", "Tall 9:16", "TikTok, Reels, Shorts, Stories"},
    {Shape::Square, "Square", "Square 1:1", "Instagram, LinkedIn and Facebook feeds"},
}};
static_assert(shape_tile_texts[static_cast<std::size_t>(Shape::Tall)].shape == Shape::Tall &&
              shape_tile_texts[static_cast<std::size_t>(Shape::Square)].shape == Shape::Square);

constexpr const ShapeTileTexts& shape_texts(Shape shape) {
    return shape_tile_texts[static_cast<std::size_t>(shape)];
}

}  // namespace tav
