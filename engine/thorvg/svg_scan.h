#pragma once

#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace tav::engine {

// librsvg keeps every element it reads and draws them all: a few megabytes of empty elements take
// it seconds and a gigabyte. A richly drawn picture has some thousands.
inline constexpr std::size_t max_svg_elements = 100'000;

// Whether an SVG text is one the engine hands to librsvg: at most max_svg_elements elements,
// nested at most max_vector_nesting deep. One linear pass that skips comments, CDATA sections,
// processing instructions, declarations and quoted attribute values; it judges only what it
// counts, and librsvg judges the rest. Fails with the reason.
std::expected<void, std::string> check_svg_text(std::string_view text);

}  // namespace tav::engine
