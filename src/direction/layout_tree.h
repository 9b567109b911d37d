#pragma once

#include <variant>
#include <vector>

#include "model/project.h"

namespace tav {

// A moment's items arranged before they have board positions. Children stand 56 board units
// apart; the play order is the order of the items, depth first.
struct LayoutNode {
    struct Item {
        Element element;
    };
    // Children side by side, left to right.
    struct Row {
        std::vector<LayoutNode> children;
    };
    // Children stacked top to bottom, on their left edges when `left` is set, else centred.
    struct Column {
        std::vector<LayoutNode> children;
        bool left = false;
    };
    std::variant<Item, Row, Column> node;
};

}  // namespace tav
