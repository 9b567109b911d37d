#include <cmath>
#include <numbers>
#include <utility>

#include "library/drawing_groups_p.h"
#include "library/shape_generators.h"

namespace tav {
namespace {

// Most shapes are filled: the item's one fill region is a copy of its outline, the only stroke.
LibraryItem filled_outline(std::string_view name, PenStroke outline) {
    std::vector<PenStroke> fills{outline};
    std::vector<PenStroke> strokes{std::move(outline)};
    return library_item_in("Shapes", name, std::move(strokes), std::move(fills));
}

// Rectangle: the outline, filled.
LibraryItem rectangle() {
    return filled_outline("Rectangle", {{26, 46}, {174, 46}, {174, 154}, {26, 154}, {26, 46}});
}

// Rounded box: the rounded outline, filled.
LibraryItem rounded_box() {
    return filled_outline("Rounded box", rounded_outline(26, 46, 148, 108, 26));
}

// Circle: the circle, filled.
LibraryItem circle() {
    PenStroke outline = circle_points({100, 100}, 76);
    std::vector<PenStroke> fills{outline};
    std::vector<PenStroke> strokes{std::move(outline)};
    return make_library_item("Circle", std::move(strokes), std::move(fills));
}

// Triangle: the outline, filled.
LibraryItem triangle() {
    return filled_outline("Triangle", {{100, 22}, {180, 168}, {20, 168}, {100, 22}});
}

// Diamond: the outline, filled.
LibraryItem diamond() {
    return filled_outline("Diamond", {{100, 18}, {182, 100}, {100, 182}, {18, 100}, {100, 18}});
}

// Hexagon: the outline from the right corner, clockwise, filled.
LibraryItem hexagon() {
    return filled_outline("Hexagon", {{180, 100},
                                      {140, 169.282f},
                                      {60, 169.282f},
                                      {20, 100},
                                      {60, 30.718f},
                                      {140, 30.718f},
                                      {180, 100}});
}

// Thought bubble: the scalloped cloud, a larger and a smaller bubble; the cloud is filled.
LibraryItem thought_bubble() {
    constexpr float pi = std::numbers::pi_v<float>;
    PenStroke cloud = polar_points({100, 84}, 120, -pi / 2, 2 * pi, 78, 52, [](float theta) {
        return 1.0f + 0.12f * std::abs(std::cos(6.0f * theta));
    });
    std::vector<PenStroke> fills{cloud};
    std::vector<PenStroke> strokes{std::move(cloud), circle_points({60, 158}, 12),
                                   circle_points({40, 182}, 7)};
    return library_item_in("Shapes", "Thought bubble", std::move(strokes), std::move(fills));
}

// Ribbon banner: the band, the open left tail, the open right tail; the band is filled.
LibraryItem ribbon_banner() {
    PenStroke band{{36, 70}, {164, 70}, {164, 126}, {36, 126}, {36, 70}};
    std::vector<PenStroke> fills{band};
    std::vector<PenStroke> strokes{
        std::move(band),
        {{36, 84}, {8, 84}, {22, 112}, {8, 140}, {52, 140}, {52, 126}},
        {{164, 84}, {192, 84}, {178, 112}, {192, 140}, {148, 140}, {148, 126}},
    };
    return library_item_in("Shapes", "Ribbon banner", std::move(strokes), std::move(fills));
}

// Starburst: the outline of 14 spikes, filled.
LibraryItem starburst() {
    return filled_outline("Starburst", star_points({100, 100}, 14, 86, 62));
}

// Database: the top rim, the left and right sides, the bottom rim, the middle band; the body and
// the top rim are filled.
LibraryItem database() {
    PenStroke top = tilted_ellipse({100, 46}, 66, 20, 0);
    std::vector<PenStroke> fills{{{34, 46}, {166, 46}, {166, 156}, {34, 156}, {34, 46}}, top};
    std::vector<PenStroke> strokes{
        std::move(top),
        {{34, 46}, {34, 156}},
        {{166, 46}, {166, 156}},
        arc_points({100, 156}, 66, 20, 0, 180),
        arc_points({100, 100}, 66, 20, 0, 180),
    };
    return library_item_in("Shapes", "Database", std::move(strokes), std::move(fills));
}

}  // namespace

void add_shapes_drawings(std::vector<LibraryItem>& items) {
    items.push_back(rectangle());
    items.push_back(rounded_box());
    items.push_back(circle());
    items.push_back(triangle());
    items.push_back(diamond());
    items.push_back(hexagon());
    items.push_back(thought_bubble());
    items.push_back(ribbon_banner());
    items.push_back(starburst());
    items.push_back(database());
}

}  // namespace tav
