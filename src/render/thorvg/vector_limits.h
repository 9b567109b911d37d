#pragma once

#include <cstddef>

namespace tav {

// What a vector file may ask before any engine parses it. The program hands an engine no larger
// file; the program's own engine (engine/thorvg) holds to both.

// A vector file larger than this is refused unread.
inline constexpr std::size_t max_vector_file_bytes = std::size_t{64} << 20;

// How deep the elements of an SVG text, or the arrays and objects of a Lottie text, may nest:
// the parsers recurse once a level, and a file of a few megabytes could otherwise nest deep
// enough to overflow the stack.
inline constexpr int max_vector_nesting = 512;

}  // namespace tav
