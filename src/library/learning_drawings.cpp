#include <cmath>
#include <numbers>
#include <utility>

#include "library/drawing_groups_p.h"
#include "library/shape_generators.h"

namespace tav {
namespace {

// Open book: left page, right page, three text lines on each page.
LibraryItem open_book() {
    PenStroke left_page{{100, 52}, {24, 40}, {24, 150}, {100, 162}, {100, 52}};
    PenStroke right_page{{100, 52}, {176, 40}, {176, 150}, {100, 162}, {100, 52}};
    std::vector<PenStroke> fills{left_page, right_page};
    // Left lines fall towards the spine, right lines rise away from it.
    std::vector<PenStroke> strokes{
        std::move(left_page),   std::move(right_page),    {{40, 66}, {86, 72}},
        {{114, 72}, {160, 66}}, {{40, 88}, {86, 94}},     {{114, 94}, {160, 88}},
        {{40, 110}, {86, 116}}, {{114, 116}, {160, 110}},
    };
    return library_item_in("Learning", "Open book", std::move(strokes), std::move(fills));
}

// Graduation cap: board, left side, crown, right side, tassel cord, tassel.
LibraryItem graduation_cap() {
    PenStroke board{{16, 74}, {100, 42}, {184, 74}, {100, 106}, {16, 74}};
    std::vector<PenStroke> fills{board};
    std::vector<PenStroke> strokes{
        std::move(board),
        {{52, 88}, {52, 132}},
        arc_points({100, 132}, 48, 22, 0, 180),
        {{148, 88}, {148, 132}},
        {{100, 74}, {168, 90}, {168, 140}},
        circle_points({168, 146}, 6),
    };
    return library_item_in("Learning", "Graduation cap", std::move(strokes), std::move(fills));
}

// Pencil: body, edge of the sharpened end, band, tip.
LibraryItem pencil() {
    PenStroke body{{44, 170}, {60, 130}, {150, 40}, {176, 66}, {86, 156}, {44, 170}};
    std::vector<PenStroke> fills{body};
    std::vector<PenStroke> strokes{
        std::move(body),
        {{60, 130}, {86, 156}},
        {{138, 52}, {164, 78}},
        {{44, 170}, {52, 150}, {64, 162}, {44, 170}},
    };
    return make_library_item("Pencil", std::move(strokes), std::move(fills));
}

// Atom: three orbits (level, turned 60° and -60°), nucleus.
LibraryItem atom() {
    PenStroke nucleus = circle_points({100, 100}, 12);
    std::vector<PenStroke> fills{nucleus};
    std::vector<PenStroke> strokes{
        tilted_ellipse({100, 100}, 80, 28, 0),
        tilted_ellipse({100, 100}, 80, 28, 60),
        tilted_ellipse({100, 100}, 80, 28, -60),
        std::move(nucleus),
    };
    return make_library_item("Atom", std::move(strokes), std::move(fills));
}

// Flask: open glass, rim, liquid level, two bubbles; the liquid below the level is filled.
LibraryItem flask() {
    std::vector<PenStroke> strokes{
        {{84, 26}, {84, 84}, {40, 170}, {160, 170}, {116, 84}, {116, 26}},
        {{76, 26}, {124, 26}},
        {{60, 130}, {140, 130}},
        circle_points({92, 150}, 6),
        circle_points({116, 142}, 4),
    };
    std::vector<PenStroke> fills{{{60, 130}, {140, 130}, {160, 170}, {40, 170}, {60, 130}}};
    return make_library_item("Flask", std::move(strokes), std::move(fills));
}

// Brain: wavy outline, middle fold, left fold, right fold.
LibraryItem brain() {
    constexpr float pi = std::numbers::pi_v<float>;
    // Eighteen bulges around the turn, stretched sideways and flattened.
    PenStroke outline = polar_points({100, 100}, 120, -pi / 2, 2 * pi, 1.1f, 0.85f,
                                     [](float t) { return 66 + 8 * std::abs(std::sin(9 * t)); });
    std::vector<PenStroke> fills{outline};
    std::vector<PenStroke> strokes{
        std::move(outline),
        quadratic_bezier({100, 44}, {86, 100}, {100, 156}),
        quadratic_bezier({60, 80}, {80, 96}, {64, 120}),
        quadratic_bezier({140, 80}, {120, 96}, {136, 120}),
    };
    return make_library_item("Brain", std::move(strokes), std::move(fills));
}

// Question mark: hook in three parts, each starting where the last ended, stem, dot.
LibraryItem question_mark() {
    PenStroke dot = circle_points({104, 164}, 9);
    std::vector<PenStroke> fills{dot};
    std::vector<PenStroke> strokes{
        quadratic_bezier({64, 64}, {70, 22}, {104, 24}),
        quadratic_bezier({104, 24}, {142, 28}, {138, 64}),
        quadratic_bezier({138, 64}, {134, 92}, {104, 104}),
        {{104, 104}, {104, 132}},
        std::move(dot),
    };
    return library_item_in("Learning", "Question mark", std::move(strokes), std::move(fills));
}

}  // namespace

void add_learning_drawings(std::vector<LibraryItem>& items) {
    items.push_back(open_book());
    items.push_back(graduation_cap());
    items.push_back(pencil());
    items.push_back(atom());
    items.push_back(flask());
    items.push_back(brain());
    items.push_back(question_mark());
}

}  // namespace tav
