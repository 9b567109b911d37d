#include "library/drawing_groups_p.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "library/shape_generators.h"

namespace tav {
namespace {

// Flower: six petal circles, the centre circle, the stem, the leaf's upper and lower edges.
LibraryItem flower() {
    std::vector<PenStroke> strokes;
    strokes.reserve(10);
    // Petals 30 from the centre, from the right one clockwise.
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k * 60) * radians_per_degree;
        strokes.push_back(circle_points({100 + 30 * std::cos(a), 72 + 30 * std::sin(a)}, 18));
    }
    PenStroke centre = circle_points({100, 72}, 15);
    std::vector<PenStroke> fills{centre};
    strokes.push_back(std::move(centre));
    strokes.push_back({{100, 104}, {100, 188}});
    strokes.push_back(quadratic_bezier({100, 160}, {130, 130}, {150, 140}));
    strokes.push_back(quadratic_bezier({150, 140}, {130, 160}, {100, 160}));
    return make_library_item("Flower", std::move(strokes), std::move(fills));
}

// Mountains: left peak, right peak, snow line.
LibraryItem mountains() {
    PenStroke left{{16, 172}, {82, 52}, {148, 172}, {16, 172}};
    PenStroke right{{96, 172}, {144, 90}, {190, 172}, {96, 172}};
    std::vector<PenStroke> fills{left, right};
    std::vector<PenStroke> strokes{
        std::move(left), std::move(right), {{64, 86}, {74, 96}, {84, 84}, {94, 96}, {100, 86}}};
    return library_item_in("Nature", "Mountains", std::move(strokes), std::move(fills));
}

// Leaf: outline from the top tip clockwise, midrib, three veins.
LibraryItem leaf() {
    // An ellipse 80 wide and 156 high, its width pinched towards the midrib away from the middle.
    PenStroke outline =
        polar_points({100, 100}, 80, -std::numbers::pi_v<float> / 2, 2 * std::numbers::pi_v<float>,
                     40, 78, [](float) { return 1.0f; });
    for (Vec2& p : outline)
        p.x = 100 + (p.x - 100) * (1 - 0.6f * std::abs(p.y - 100) / 80);
    std::vector<PenStroke> fills{outline};
    std::vector<PenStroke> strokes{std::move(outline),
                                   {{100, 22}, {100, 192}},
                                   {{100, 80}, {126, 60}},
                                   {{100, 110}, {74, 90}},
                                   {{100, 140}, {124, 120}}};
    return make_library_item("Leaf", std::move(strokes), std::move(fills));
}

// Raindrop: outline from the tip round the lower arc and back, highlight.
LibraryItem raindrop() {
    PenStroke outline =
        joined({{{100, 22}}, arc_points({100, 128}, 50, 50, -30, 240), {{100, 22}}});
    std::vector<PenStroke> fills{outline};
    std::vector<PenStroke> strokes{std::move(outline), arc_points({100, 128}, 30, 30, 110, 50)};
    return library_item_in("Nature", "Raindrop", std::move(strokes), std::move(fills));
}

// Moon: outer edge, inner edge, a four-pointed sparkle.
LibraryItem moon() {
    constexpr float d = 2.828427f;  // the sparkle's inner corners, 4 out on the diagonals
    std::vector<PenStroke> strokes{arc_points({100, 100}, 72, 72, 60, 240),
                                   arc_points({140, 100}, 56, 72, 112, 136),
                                   {{150, 50},
                                    {150 + d, 60 - d},
                                    {160, 60},
                                    {150 + d, 60 + d},
                                    {150, 70},
                                    {150 - d, 60 + d},
                                    {140, 60},
                                    {150 - d, 60 - d},
                                    {150, 50}}};
    return make_library_item("Moon", std::move(strokes), {});
}

// Snowflake: three diameters, then two branches on each of the six arms.
LibraryItem snowflake() {
    std::vector<PenStroke> strokes;
    strokes.reserve(15);
    for (const float degrees : {0.0f, 60.0f, 120.0f}) {
        const float a = degrees * radians_per_degree;
        const Vec2 d{76 * std::cos(a), 76 * std::sin(a)};
        strokes.push_back({{100 - d.x, 100 - d.y}, {100 + d.x, 100 + d.y}});
    }
    // Each arm's branches start 52 out and leave it 0.6 radians to either side.
    for (int k = 0; k < 6; ++k) {
        const float a = static_cast<float>(k * 60) * radians_per_degree;
        const Vec2 p{100 + 52 * std::cos(a), 100 + 52 * std::sin(a)};
        for (const float turn : {-0.6f, 0.6f})
            strokes.push_back({p, {p.x + 18 * std::cos(a + turn), p.y + 18 * std::sin(a + turn)}});
    }
    return library_item_in("Nature", "Snowflake", std::move(strokes), {});
}

// Planet: body circle, ring rising to the right.
LibraryItem planet() {
    PenStroke body = circle_points({100, 100}, 46);
    std::vector<PenStroke> fills{body};
    std::vector<PenStroke> strokes{std::move(body), tilted_ellipse({100, 100}, 86, 22, -18)};
    return make_library_item("Planet", std::move(strokes), std::move(fills));
}

// Lightning: the bolt outline, filled as two convex parts.
LibraryItem lightning() {
    std::vector<PenStroke> strokes{
        {{112, 16}, {134, 16}, {110, 82}, {150, 82}, {78, 186}, {96, 108}, {56, 108}, {112, 16}}};
    std::vector<PenStroke> fills{{{112, 16}, {134, 16}, {110, 82}, {96, 108}, {56, 108}, {112, 16}},
                                 {{96, 108}, {110, 82}, {150, 82}, {78, 186}, {96, 108}}};
    return library_item_in("Nature", "Lightning", std::move(strokes), std::move(fills));
}

// Potted plant: pot, stem, the two edges of the left leaf, the two edges of the right leaf.
LibraryItem potted_plant() {
    PenStroke pot{{64, 130}, {136, 130}, {124, 184}, {76, 184}, {64, 130}};
    std::vector<PenStroke> fills{pot};
    std::vector<PenStroke> strokes{std::move(pot),
                                   {{100, 130}, {100, 60}},
                                   quadratic_bezier({100, 100}, {60, 90}, {56, 56}),
                                   quadratic_bezier({56, 56}, {90, 64}, {100, 100}),
                                   quadratic_bezier({100, 80}, {140, 70}, {146, 36}),
                                   quadratic_bezier({146, 36}, {110, 44}, {100, 80})};
    return library_item_in("Nature", "Potted plant", std::move(strokes), std::move(fills));
}

}  // namespace

void add_nature_drawings(std::vector<LibraryItem>& items) {
    items.push_back(flower());
    items.push_back(mountains());
    items.push_back(leaf());
    items.push_back(raindrop());
    items.push_back(moon());
    items.push_back(snowflake());
    items.push_back(planet());
    items.push_back(lightning());
    items.push_back(potted_plant());
}

}  // namespace tav
