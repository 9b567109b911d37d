#include <algorithm>
#include <cmath>
#include <utility>

#include "library/drawing_groups_p.h"
#include "library/shape_generators.h"

namespace tav {
namespace {

// The head at the end of an arc, pointing on along it: the tip is the arc's last point, the
// direction comes from the point three before it, the head is 18 long and its wings 0.6 × 18
// to either side of the axis. First wing, tip, second wing.
PenStroke head_at_end(const PenStroke& arc) {
    const Vec2 tip = arc[arc.size() - 1];
    const Vec2 from = arc[arc.size() - 4];
    const Vec2 d{tip.x - from.x, tip.y - from.y};
    // The floor keeps a head finite when the last points coincide.
    const float len = std::max(std::sqrt(d.x * d.x + d.y * d.y), 0.001f);
    const Vec2 u{d.x / len, d.y / len};
    const Vec2 base{tip.x - 18.0f * u.x, tip.y - 18.0f * u.y};
    const Vec2 p{(-18.0f * u.y) * 0.6f, (18.0f * u.x) * 0.6f};
    return {{base.x + p.x, base.y + p.y}, tip, {base.x - p.x, base.y - p.y}};
}

// Curved arrow: a curved shaft, its head.
LibraryItem curved_arrow() {
    std::vector<PenStroke> strokes{
        quadratic_bezier({24, 160}, {60, 30}, {170, 60}),
        {{148.6457f, 65.9239f}, {174, 62}, {158.6063f, 41.4751f}},
    };
    return library_item_in("Arrows", "Curved arrow", std::move(strokes), {});
}

// Double arrow: the shaft, the right head, the left head.
LibraryItem double_arrow() {
    std::vector<PenStroke> strokes{
        {{22, 100}, {178, 100}},
        {{156, 114.4f}, {180, 100}, {156, 85.6f}},
        {{44, 85.6f}, {20, 100}, {44, 114.4f}},
    };
    return library_item_in("Arrows", "Double arrow", std::move(strokes), {});
}

// Up arrow: one closed outline up the shaft, around the head and down again; shaft and head
// filled as two overlapping regions.
LibraryItem up_arrow() {
    std::vector<PenStroke> strokes{
        {{86, 180}, {86, 90}, {50, 90}, {100, 24}, {150, 90}, {114, 90}, {114, 180}, {86, 180}},
    };
    std::vector<PenStroke> fills{
        {{86, 88}, {114, 88}, {114, 180}, {86, 180}, {86, 88}},
        {{50, 90}, {100, 24}, {150, 90}},
    };
    return library_item_in("Arrows", "Up arrow", std::move(strokes), std::move(fills));
}

// Cycle arrows: the upper arc, its head, the lower arc, its head; both arcs run clockwise.
LibraryItem cycle_arrows() {
    PenStroke upper = arc_points({100, 100}, 66, 66, 200, 140);
    PenStroke upper_head = head_at_end(upper);
    PenStroke lower = arc_points({100, 100}, 66, 66, 20, 140);
    PenStroke lower_head = head_at_end(lower);
    std::vector<PenStroke> strokes{std::move(upper), std::move(upper_head), std::move(lower),
                                   std::move(lower_head)};
    return library_item_in("Arrows", "Cycle arrows", std::move(strokes), {});
}

// Zigzag arrow: the zigzag, its head.
LibraryItem zigzag_arrow() {
    std::vector<PenStroke> strokes{
        {{20, 150}, {70, 70}, {110, 130}, {170, 40}},
        {{170.6687f, 64.9569f}, {172, 37}, {146.7057f, 48.9815f}},
    };
    return library_item_in("Arrows", "Zigzag arrow", std::move(strokes), {});
}

// Four-way arrows: the four shafts from the centre (up, down, left, right), then their heads.
LibraryItem four_way_arrows() {
    std::vector<PenStroke> strokes{
        {{100, 100}, {100, 22}},
        {{100, 100}, {100, 178}},
        {{100, 100}, {22, 100}},
        {{100, 100}, {178, 100}},
        {{110.8f, 38}, {100, 20}, {89.2f, 38}},
        {{89.2f, 162}, {100, 180}, {110.8f, 162}},
        {{38, 89.2f}, {20, 100}, {38, 110.8f}},
        {{162, 110.8f}, {180, 100}, {162, 89.2f}},
    };
    return library_item_in("Arrows", "Four-way arrows", std::move(strokes), {});
}

// Bent arrow: a shaft bending from straight down to straight right, its head.
LibraryItem bent_arrow() {
    std::vector<PenStroke> strokes{
        quadratic_bezier({30, 40}, {30, 150}, {160, 150}),
        {{144, 163.2f}, {166, 150}, {144, 136.8f}},
    };
    return library_item_in("Arrows", "Bent arrow", std::move(strokes), {});
}

}  // namespace

void add_arrows_drawings(std::vector<LibraryItem>& items) {
    items.push_back(curved_arrow());
    items.push_back(double_arrow());
    items.push_back(up_arrow());
    items.push_back(cycle_arrows());
    items.push_back(zigzag_arrow());
    items.push_back(four_way_arrows());
    items.push_back(bent_arrow());
}

}  // namespace tav
