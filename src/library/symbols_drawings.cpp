#include <utility>

#include "library/drawing_groups_p.h"
#include "library/shape_generators.h"

namespace tav {
namespace {

// Warning sign: triangle, bar, dot.
LibraryItem warning_sign() {
    PenStroke triangle{{100, 22}, {182, 168}, {18, 168}, {100, 22}};
    std::vector<PenStroke> fills{triangle};
    std::vector<PenStroke> strokes{
        std::move(triangle),
        {{100, 70}, {100, 122}},
        circle_points({100, 144}, 6),
    };
    return library_item_in("Symbols", "Warning sign", std::move(strokes), std::move(fills));
}

// Shield: outline (straight top sides, curved lower sides), check mark.
LibraryItem shield() {
    // Each curve keeps its first point, so the outline stands still twice where pieces meet.
    PenStroke outline = joined({
        {{100, 20}, {168, 44}, {164, 104}},
        quadratic_bezier({164, 104}, {150, 160}, {100, 184}),
        quadratic_bezier({100, 184}, {50, 160}, {36, 104}),
        {{32, 44}, {100, 20}},
    });
    std::vector<PenStroke> fills{outline};
    std::vector<PenStroke> strokes{std::move(outline), {{70, 100}, {92, 124}, {134, 76}}};
    return make_library_item("Shield", std::move(strokes), std::move(fills));
}

// Bell: body (flared sides, domed top, closed along the bottom), clapper, knob.
LibraryItem bell() {
    PenStroke body = joined({
        {{40, 150}},
        quadratic_bezier({40, 150}, {60, 130}, {60, 90}),
        arc_points({100, 90}, 40, 50, 180, 180),
        quadratic_bezier({140, 90}, {140, 130}, {160, 150}),
        {{40, 150}},
    });
    std::vector<PenStroke> fills{body};
    std::vector<PenStroke> strokes{
        std::move(body),
        circle_points({100, 166}, 12),
        {{100, 40}, {100, 28}},
    };
    return make_library_item("Bell", std::move(strokes), std::move(fills));
}

// Key: bow, hole, shaft, two bits.
LibraryItem key() {
    PenStroke bow = circle_points({54, 100}, 32);
    std::vector<PenStroke> fills{bow};
    std::vector<PenStroke> strokes{
        std::move(bow),           circle_points({54, 100}, 12), {{86, 100}, {182, 100}},
        {{150, 100}, {150, 124}}, {{170, 100}, {170, 118}},
    };
    return library_item_in("Symbols", "Key", std::move(strokes), std::move(fills));
}

// Gift: box, lid, ribbon, left and right bow loops.
LibraryItem gift() {
    PenStroke box{{36, 88}, {164, 88}, {164, 176}, {36, 176}, {36, 88}};
    PenStroke lid{{28, 64}, {172, 64}, {172, 90}, {28, 90}, {28, 64}};
    std::vector<PenStroke> fills{box, lid};
    std::vector<PenStroke> strokes{
        std::move(box),
        std::move(lid),
        {{100, 64}, {100, 176}},
        quadratic_bezier({100, 64}, {60, 20}, {62, 60}),
        quadratic_bezier({100, 64}, {140, 20}, {138, 60}),
    };
    return make_library_item("Gift", std::move(strokes), std::move(fills));
}

// Sparkle: a large four-pointed star and two small ones; only the large one is filled.
LibraryItem sparkle() {
    PenStroke large = star_points({100, 100}, 4, 70, 26);
    std::vector<PenStroke> fills{large};
    std::vector<PenStroke> strokes{
        std::move(large),
        star_points({160, 40}, 4, 18, 6),
        star_points({40, 160}, 4, 14, 5),
    };
    return library_item_in("Symbols", "Sparkle", std::move(strokes), std::move(fills));
}

// Diamond gem: outline, girdle, facets; the fill is a rhombus of its own.
LibraryItem diamond_gem() {
    std::vector<PenStroke> strokes{
        {{60, 40}, {140, 40}, {176, 80}, {100, 176}, {24, 80}, {60, 40}},
        {{24, 80}, {176, 80}},
        {{60, 40}, {80, 80}, {100, 176}, {120, 80}, {140, 40}},
    };
    std::vector<PenStroke> fills{{{100, 24}, {168, 100}, {100, 176}, {32, 100}, {100, 24}}};
    return library_item_in("Symbols", "Diamond gem", std::move(strokes), std::move(fills));
}

// Badge: medal, star, left and right ribbon tails; the star is filled, not the medal.
LibraryItem badge() {
    PenStroke star{{100, 30}, {122, 64}, {160, 70}, {130, 98}, {138, 138}, {100, 118},
                   {62, 138}, {70, 98},  {40, 70},  {78, 64},  {100, 30}};
    std::vector<PenStroke> fills{star};
    std::vector<PenStroke> strokes{
        circle_points({100, 88}, 70),
        std::move(star),
        {{64, 148}, {50, 192}, {76, 180}, {88, 196}, {96, 158}},
        {{136, 148}, {150, 192}, {124, 180}, {112, 196}, {104, 158}},
    };
    return make_library_item("Badge", std::move(strokes), std::move(fills));
}

}  // namespace

void add_symbols_drawings(std::vector<LibraryItem>& items) {
    items.push_back(warning_sign());
    items.push_back(shield());
    items.push_back(bell());
    items.push_back(key());
    items.push_back(gift());
    items.push_back(sparkle());
    items.push_back(diamond_gem());
    items.push_back(badge());
}

}  // namespace tav
