/*
 * Flattens a layout tree into a list for assertions. Items are appended as they are met, while
 * rows and columns recurse into their children in stored order.
 */
#pragma once

#include <variant>
#include <vector>

#include "direction/layout_tree.h"

namespace tav::testing {

// The tree's elements in play order, depth first.
inline void collect_items(const LayoutNode& node, std::vector<Element>& out) {
    if (const auto* item = std::get_if<LayoutNode::Item>(&node.node)) {
        out.push_back(item->element);
    } else if (const auto* row = std::get_if<LayoutNode::Row>(&node.node)) {
        for (const LayoutNode& child : row->children)
            collect_items(child, out);
    } else {
        // std::get throws on a node of another type, so a new one cannot be skipped silently.
        for (const LayoutNode& child : std::get<LayoutNode::Column>(node.node).children)
            collect_items(child, out);
    }
}

inline std::vector<Element> tree_items(const LayoutNode& node) {
    std::vector<Element> out;
    collect_items(node, out);
    return out;
}

}  // namespace tav::testing
