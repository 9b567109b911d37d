#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/thorvg/art_file.h"

namespace tav::engine {

// rlottie builds every layer, and every copy a repeater asks for, when it loads an animation,
// whatever frame is drawn: a 600-byte file can ask for a hundred million rectangles. Animations
// people make have some hundreds of layers and some thousands of shapes.
inline constexpr std::size_t max_lottie_layers = 10'000;
inline constexpr double max_lottie_shapes = 100'000;

// What loading a Lottie text would build, read by one pass of a JSON parser that builds nothing.
struct LottieScan {
    std::size_t layers = 0;  // in the animation and in its precompositions, each counted once
    // Shape items ("shapes" and "it" members), the items beside a repeater counted once per copy
    // it may make (the largest number in its "c"), through every repeater around them.
    double shapes = 0;
    // The outside pictures of its image assets, as rlottie names them: "u" joined to "p", taken
    // from the animation's folder. Assets marked embedded ("e" not 0) read no file.
    std::vector<std::string> image_files;
};

// Nothing when the text is not JSON.
std::optional<LottieScan> scan_lottie(std::string_view text);

// Whether a Lottie file may be given to rlottie: its text nests at most max_vector_nesting deep
// (rlottie recurses once a level), stays within the limits above, and names outside pictures only
// inside its own folder that are regular files or missing (rlottie would open whatever they name,
// a FIFO included, and wait on it). Fails with the reason.
std::expected<void, std::string> check_lottie_text(const ArtFile& file);

}  // namespace tav::engine
