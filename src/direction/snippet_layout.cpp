/*
 * Fits a tree of items, rows and columns to a width and then turns it into a flat list of
 * positioned elements. layout_snippet_items builds a new, fitted tree and leaves its input alone;
 * place_snippet_items walks a tree and appends a placed copy of each element. Placing does no
 * fitting, so a tree that must respect a width has to be fitted first. Both steps take their sizes
 * from snippet_layout_size, which asks the measure callback about each item, so both need the same
 * callback to agree.
 */
#include "direction/snippet_layout.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "model/arrow_turn.h"
#include "model/emphasis_reach.h"
#include "model/text_wrap.h"

namespace tav {
namespace {

// Sizing, fitting and placing all use this one value; if they differed, children would no longer
// fill the box computed for their parent.
constexpr float gap = 56.0f;
constexpr float widest_card = 560.0f;
constexpr float narrowed_card_height_ratio = 0.7f;
// A row whose other children take less than this share of the width lets its texts share the rest.
constexpr float text_share_limit = 0.35f;

// Gives null for a row or column. The pointer leads into the node, so it is valid only while that
// node lives.
const Element* item_of(const LayoutNode& node) {
    const auto* item = std::get_if<LayoutNode::Item>(&node.node);
    return item ? &item->element : nullptr;
}

// Looks only at the node itself: a column that contains texts does not count as text.
bool holds_text(const LayoutNode& node) {
    const Element* element = item_of(node);
    return element && std::holds_alternative<Text>(element->kind);
}

LayoutNode fit_item(const Element& element, float width, const ItemMeasure& measure) {
    if (std::holds_alternative<Text>(element.kind) && measure(element).w > width) {
        // When rewrapping gives no result the element is kept as it was, so a fitted text can
        // still be wider than asked.
        return {LayoutNode::Item{rewrap_text_item(element, width, measure).value_or(element)}};
    }
    Element fitted = element;
    if (auto* web = std::get_if<Web>(&fitted.kind)) {
        // The cap is the smaller of the given width and 560. At a width of 400 a wider card
        // becomes 400 by 280, and at 700 it becomes 560 by 392; a card already within the cap
        // keeps its own height.
        const float cap = std::min(width, widest_card);
        if (web->w > cap) {
            web->w = cap;
            web->h = narrowed_card_height_ratio * cap;
        }
    }
    return {LayoutNode::Item{std::move(fitted)}};
}

LayoutNode fit_row(const LayoutNode::Row& row, float width, const ItemMeasure& measure) {
    std::size_t texts = 0;
    float others = 0.0f;
    for (const LayoutNode& child : row.children) {
        // Each child that isn't text brings one gap along with its width, so others is the room
        // lost to the texts.
        if (holds_text(child))
            ++texts;
        else
            others += snippet_layout_size(child, measure).w + gap;
    }
    float text_width = width;
    // With a width of 1000, one 200 wide picture and two texts, others is 256, below the limit of
    // 350. Each text gets 744 / 2 - 56 = 316, and the row then needs at most 316 + 316 + 200 + 112
    // = 944. When the others take too much, texts keep the full width, which still suits them if
    // the row becomes a column.
    if (texts > 0 && others < text_share_limit * width) {
        const auto n = static_cast<float>(texts);
        text_width = (width - others) / n - gap * (n - 1.0f);
    }
    std::vector<LayoutNode> fitted;
    float needed = 0.0f;
    for (const LayoutNode& child : row.children) {
        fitted.push_back(
            layout_snippet_items(child, holds_text(child) ? text_width : width, measure));
        needed += snippet_layout_size(fitted.back(), measure).w;
    }
    if (!fitted.empty()) needed += gap * static_cast<float>(fitted.size() - 1);
    // The row is measured again after fitting, since a child may not have shrunk as far as asked.
    // An exact fit stays a row, and so does an empty one when the width isn't negative.
    if (width >= needed) return {LayoutNode::Row{std::move(fitted)}};
    for (LayoutNode& child : fitted) {
        // Only arrows that are direct children are turned; those inside a nested row or column
        // keep their direction, because their own arrangement hasn't changed here.
        if (auto* item = std::get_if<LayoutNode::Item>(&child.node)) turn_arrow_down(item->element);
    }
    return {LayoutNode::Column{std::move(fitted), false}};
}

}  // namespace

Size snippet_layout_size(const LayoutNode& node, const ItemMeasure& measure) {
    return std::visit(
        [&](const auto& n) -> Size {
            using N = std::decay_t<decltype(n)>;
            if constexpr (std::is_same_v<N, LayoutNode::Item>) {
                const Size size = measure(n.element);
                if (n.element.emphasis != Emphasis::Circle) return size;
                // A circle's loop, round the item's middle, takes its room from the neighbours.
                const BoardRect ring =
                    emphasised_box(n.element, {-size.w / 2, -size.h / 2, size.w / 2, size.h / 2});
                return {ring.max_x - ring.min_x, ring.max_y - ring.min_y};
            } else {
                Size size;
                for (const LayoutNode& child : n.children) {
                    const Size part = snippet_layout_size(child, measure);
                    if constexpr (std::is_same_v<N, LayoutNode::Row>) {
                        size.w += part.w;
                        size.h = std::max(size.h, part.h);
                    } else {
                        size.w = std::max(size.w, part.w);
                        size.h += part.h;
                    }
                }
                // The guard keeps size() - 1 from wrapping round on an empty list. Three children
                // 100 wide in a row give 300 + 2 * 56 = 412.
                if (n.children.size() > 1) {
                    const float gaps = gap * static_cast<float>(n.children.size() - 1);
                    (std::is_same_v<N, LayoutNode::Row> ? size.w : size.h) += gaps;
                }
                return size;
            }
        },
        node.node);
}

// Recurses depth first, so out receives the elements in the order in which the tree lists them.
// Elements already in out are kept.
Size place_snippet_items(const LayoutNode& node, Vec2 top_left, const ItemMeasure& measure,
                         std::vector<Element>& out) {
    const Size size = snippet_layout_size(node, measure);
    if (const Element* element = item_of(node)) {
        Element placed = *element;
        // An element's position is the middle of its box, whereas the layout works with top-left
        // corners, hence the half sizes.
        placed.pos = {top_left.x + size.w / 2.0f, top_left.y + size.h / 2.0f};
        out.push_back(std::move(placed));
    } else if (const auto* row = std::get_if<LayoutNode::Row>(&node.node)) {
        float x = top_left.x;
        for (const LayoutNode& child : row->children) {
            const Size part = snippet_layout_size(child, measure);
            // In a row 200 high, a child 80 high starts 60 below the top, which centres it.
            place_snippet_items(child, {x, top_left.y + (size.h - part.h) / 2.0f}, measure, out);
            x += part.w + gap;
        }
    } else {
        const auto& column = std::get<LayoutNode::Column>(node.node);
        float y = top_left.y;
        for (const LayoutNode& child : column.children) {
            const Size part = snippet_layout_size(child, measure);
            const float x = column.left ? top_left.x : top_left.x + (size.w - part.w) / 2.0f;
            place_snippet_items(child, {x, y}, measure, out);
            y += part.h + gap;
        }
    }
    return size;
}

LayoutNode layout_snippet_items(const LayoutNode& node, float width, const ItemMeasure& measure) {
    if (const Element* element = item_of(node)) return fit_item(*element, width, measure);
    if (const auto* row = std::get_if<LayoutNode::Row>(&node.node))
        return fit_row(*row, width, measure);
    const auto& column = std::get<LayoutNode::Column>(node.node);
    // Keeps the column's alignment while its children are refitted. Each child gets the whole
    // width because stacked children don't share it.
    LayoutNode::Column fitted{{}, column.left};
    for (const LayoutNode& child : column.children)
        fitted.children.push_back(layout_snippet_items(child, width, measure));
    return {std::move(fitted)};
}

}  // namespace tav
