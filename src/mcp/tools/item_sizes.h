#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "model/project.h"
#include "render/fonts/font_context.h"

namespace tav {

// Item sizes for the agent tools, which place, lay out, frame and sum up items without drawing
// them. Text is measured through a measuring context kept per thread (thread_local): empty at
// first, then the default fonts plus every family the thread has met, in the order met. It only
// grows and lives as long as its thread, so the service's workers and the standard-input loop
// each measure with their own context, at once and without locks. A context per session instead
// would be built again for every session: with 50 sessions on 6 workers that cuts the calls a
// second by a third and triples the memory (bench/agent_http).

// The unturned board size [w, h] of an item, as `element_size` gives it. Drawings, pictures,
// vector pictures and cards are sized from what they store and never touch a font context. A
// text whose family the thread's context holds is measured with it; a text in another family
// first rebuilds the context for the thread's families plus that one (the old one is dropped).
// Never fails.
Size element_board_size(const Element& element);

// The calling thread's measuring context, rebuilt once when it lacks any of `families` (the old
// families kept, the new ones added in order). It stays this thread's until its next rebuild.
FontContext& thread_measuring_context(std::span<const std::string> families);

// How many measuring contexts the calling thread has built.
std::size_t thread_measuring_context_builds();

// The families of the calling thread's measuring context, in the order first met.
std::vector<std::string> thread_measuring_families();

// Re-places every item in play order on a grid centred on the board's origin, row 0 at the top:
// "row" puts all in one row, "column" in one column, "zigzag" fills every odd row from the right;
// every other word (an empty one, "grid") lays out ceil(sqrt(n)) columns. A cell holds a lone
// item, or a shot of several items in a row sharing one own camera (a slide), which moves whole
// with its camera; it counts as the box of its items and the frame its camera shows in `shape`.
// The cell is the widest and the highest of them (sizes that are not numbers passed over);
// columns and rows are a cell plus `spacing` apart. A lone item loses its own camera; nothing
// else changes.
void arrange_items(std::vector<Element>& items, Shape shape, std::string_view style, float spacing);

}  // namespace tav
