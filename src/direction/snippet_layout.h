#pragma once

#include <vector>

#include "base/geometry.h"
#include "direction/layout_tree.h"
#include "model/measure.h"

namespace tav {

// The board size of a node: items as measured, rows and columns with 56 between children; an
// empty row or column is 0 by 0.
Size snippet_layout_size(const LayoutNode& node, const ItemMeasure& measure);

// Appends the node's elements to `out` in play order, centred in their boxes with the node's
// top-left corner at `top_left`; rows centre their children vertically. Gives the node's size.
Size place_snippet_items(const LayoutNode& node, Vec2 top_left, const ItemMeasure& measure,
                         std::vector<Element>& out);

// The node fitted to `width`: wider texts rewrapped, cards narrowed to at most 560, and a row
// that still does not fit turned into a centred column whose sideways arrows point down.
LayoutNode layout_snippet_items(const LayoutNode& node, float width, const ItemMeasure& measure);

}  // namespace tav
