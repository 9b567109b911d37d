#include <cmath>
#include <numbers>
#include <utility>

#include "base/vec2_ops.h"
#include "library/drawing_groups_p.h"
#include "library/shape_generators.h"

namespace tav {
namespace {

// Briefcase: case, handle, seam, clasp.
LibraryItem briefcase() {
    PenStroke case_outline = rounded_outline(28, 66, 144, 100, 10);
    std::vector<PenStroke> fills{case_outline};
    std::vector<PenStroke> strokes{
        std::move(case_outline),
        {{78, 66}, {78, 46}, {122, 46}, {122, 66}},
        {{28, 106}, {172, 106}},
        {{90, 98}, {110, 98}, {110, 114}, {90, 114}, {90, 98}},
    };
    return library_item_in("Business", "Briefcase", std::move(strokes), std::move(fills));
}

// Pie chart: circle, three spokes; the filled slice is not drawn.
LibraryItem pie_chart() {
    // The spokes end a little short of the circle points, where the slice edge ends.
    std::vector<PenStroke> strokes{
        circle_points({100, 100}, 76),
        {{100, 100}, {100, 24}},
        {{100, 100}, {165.8f, 138}},
        {{100, 100}, {34.2f, 138}},
    };
    std::vector<PenStroke> fills{
        joined({{{100, 100}}, arc_points({100, 100}, 76, 76, -90, 120), {{100, 100}}})};
    return library_item_in("Business", "Pie chart", std::move(strokes), std::move(fills));
}

// Line graph: axes, line, a dot on each point of the line, arrowhead at its end.
LibraryItem line_graph() {
    const PenStroke line{{40, 150}, {75, 115}, {105, 130}, {140, 80}, {170, 55}};
    std::vector<PenStroke> strokes{{{28, 25}, {28, 175}, {182, 175}}, line};
    for (const Vec2 point : line)
        strokes.push_back(circle_points(point, 5));
    // The tip continues the last segment; the barbs sit 14 back and 8.4 to either side.
    const Vec2 step{6, -5};
    const Vec2 tip = line.back() + step;
    const float unit = std::sqrt(61.0f);
    const Vec2 d = step / unit;
    const Vec2 n = Vec2{5, 6} / unit;
    const Vec2 back = tip - d * 14;
    strokes.push_back({back + n * 8.4f, tip, back - n * 8.4f});
    return library_item_in("Business", "Line graph", std::move(strokes), {});
}

// Money bag: bag, neck, tie, the S of the dollar sign in three curves, dollar bar.
LibraryItem money_bag() {
    constexpr float pi = std::numbers::pi_v<float>;
    PenStroke bag =
        polar_points({100, 128}, 60, -pi / 2, 2 * pi, 62, 52, [](float) { return 1.0f; });
    std::vector<PenStroke> fills{bag};
    std::vector<PenStroke> strokes{
        std::move(bag),
        {{78, 78}, {86, 62}, {70, 40}, {100, 50}, {130, 40}, {114, 62}, {122, 78}},
        {{80, 70}, {120, 70}},
        quadratic_bezier({116, 112}, {96, 98}, {86, 116}),
        quadratic_bezier({86, 116}, {100, 130}, {114, 140}),
        quadratic_bezier({114, 140}, {104, 156}, {84, 144}),
        {{100, 100}, {100, 158}},
    };
    return library_item_in("Business", "Money bag", std::move(strokes), std::move(fills));
}

// Calendar: sheet, header line, two rings, two row lines, three column lines, tick.
LibraryItem calendar() {
    std::vector<PenStroke> strokes{
        {{34, 46}, {166, 46}, {166, 168}, {34, 168}, {34, 46}},
        {{34, 76}, {166, 76}},
        {{66, 34}, {66, 56}},
        {{134, 34}, {134, 56}},
        {{34, 106}, {166, 106}},
        {{34, 136}, {166, 136}},
        {{67, 76}, {67, 168}},
        {{100, 76}, {100, 168}},
        {{133, 76}, {133, 168}},
        {{108, 120}, {116, 130}, {128, 112}},
    };
    std::vector<PenStroke> fills{{{34, 46}, {166, 46}, {166, 76}, {34, 76}, {34, 46}}};
    return library_item_in("Business", "Calendar", std::move(strokes), std::move(fills));
}

// Document: page, folded corner, three text lines, a short text line.
LibraryItem document() {
    PenStroke page{{50, 24}, {128, 24}, {154, 50}, {154, 176}, {50, 176}, {50, 24}};
    std::vector<PenStroke> fills{page};
    std::vector<PenStroke> strokes{
        std::move(page),       {{128, 24}, {128, 50}, {154, 50}}, {{66, 74}, {138, 74}},
        {{66, 96}, {138, 96}}, {{66, 118}, {138, 118}},           {{66, 140}, {110, 140}},
    };
    return library_item_in("Business", "Document", std::move(strokes), std::move(fills));
}

// Presentation: board, two legs, middle post, three bars, two text lines.
LibraryItem presentation() {
    PenStroke board{{28, 28}, {172, 28}, {172, 124}, {28, 124}, {28, 28}};
    std::vector<PenStroke> fills{board};
    std::vector<PenStroke> strokes{
        std::move(board),
        {{70, 124}, {54, 182}},
        {{130, 124}, {146, 182}},
        {{100, 124}, {100, 168}},
        {{52, 80}, {70, 80}, {70, 110}, {52, 110}, {52, 80}},
        {{82, 62}, {100, 62}, {100, 110}, {82, 110}, {82, 62}},
        {{112, 44}, {130, 44}, {130, 110}, {112, 110}, {112, 44}},
        {{140, 50}, {158, 50}},
        {{140, 64}, {158, 64}},
    };
    return library_item_in("Business", "Presentation", std::move(strokes), std::move(fills));
}

// Megaphone: horn, mouthpiece, rim, handle, three sound lines.
LibraryItem megaphone() {
    PenStroke horn{{46, 82}, {132, 46}, {132, 154}, {46, 118}, {46, 82}};
    std::vector<PenStroke> fills{horn};
    std::vector<PenStroke> strokes{
        std::move(horn),
        {{26, 80}, {46, 80}, {46, 120}, {26, 120}, {26, 80}},
        arc_points({132, 100}, 12, 54, -90, 180),  // bulges right of the open end
        {{66, 124}, {76, 166}, {94, 160}, {86, 128}},
        {{158, 78}, {180, 64}},
        {{162, 100}, {188, 100}},
        {{158, 122}, {180, 136}},
    };
    return library_item_in("Business", "Megaphone", std::move(strokes), std::move(fills));
}

// Hourglass: top bar, bottom bar, left side, right side; the sand in both bulbs is filled.
LibraryItem hourglass() {
    std::vector<PenStroke> strokes{
        {{52, 24}, {148, 24}},
        {{52, 176}, {148, 176}},
        {{62, 24}, {62, 40}, {100, 100}, {62, 160}, {62, 176}},
        {{138, 24}, {138, 40}, {100, 100}, {138, 160}, {138, 176}},
    };
    std::vector<PenStroke> fills{
        {{62, 34}, {138, 34}, {100, 98}, {62, 34}},
        {{100, 104}, {138, 166}, {62, 166}, {100, 104}},
    };
    return library_item_in("Business", "Hourglass", std::move(strokes), std::move(fills));
}

// Shopping cart: handle and base, basket, two wheels.
LibraryItem shopping_cart() {
    PenStroke basket{{50, 60}, {172, 60}, {156, 120}, {64, 120}, {50, 60}};
    std::vector<PenStroke> fills{basket};
    std::vector<PenStroke> strokes{
        {{18, 38}, {42, 38}, {64, 120}, {70, 142}, {160, 142}},
        std::move(basket),
        circle_points({82, 162}, 12),
        circle_points({146, 162}, 12),
    };
    return library_item_in("Business", "Shopping cart", std::move(strokes), std::move(fills));
}

// Price tag: tag, hole, a text line, a short text line.
LibraryItem price_tag() {
    PenStroke tag{{30, 100}, {80, 40}, {170, 40}, {170, 160}, {80, 160}, {30, 100}};
    std::vector<PenStroke> fills{tag};
    std::vector<PenStroke> strokes{
        std::move(tag),
        circle_points({70, 100}, 9),
        {{104, 82}, {146, 82}},
        {{104, 118}, {134, 118}},
    };
    return library_item_in("Business", "Price tag", std::move(strokes), std::move(fills));
}

}  // namespace

void add_business_drawings(std::vector<LibraryItem>& items) {
    items.push_back(briefcase());
    items.push_back(pie_chart());
    items.push_back(line_graph());
    items.push_back(money_bag());
    items.push_back(calendar());
    items.push_back(document());
    items.push_back(presentation());
    items.push_back(megaphone());
    items.push_back(hourglass());
    items.push_back(shopping_cart());
    items.push_back(price_tag());
}

}  // namespace tav
