#include <cmath>
#include <numbers>
#include <utility>

#include "library/drawing_groups_p.h"
#include "library/shape_generators.h"

namespace tav {
namespace {

// Phone: body, screen, home button, speaker slot.
LibraryItem phone() {
    PenStroke screen{{68, 36}, {132, 36}, {132, 156}, {68, 156}, {68, 36}};
    std::vector<PenStroke> fills{screen};
    std::vector<PenStroke> strokes{
        rounded_outline(58, 18, 84, 164, 14),
        std::move(screen),
        circle_points({100, 168}, 5),
        {{90, 27}, {110, 27}},
    };
    return make_library_item("Phone", std::move(strokes), std::move(fills));
}

// Monitor: frame, screen, two legs, base.
LibraryItem monitor() {
    PenStroke screen{{30, 30}, {170, 30}, {170, 126}, {30, 126}, {30, 30}};
    std::vector<PenStroke> fills{screen};
    std::vector<PenStroke> strokes{
        {{22, 22}, {178, 22}, {178, 134}, {22, 134}, {22, 22}},
        std::move(screen),
        {{90, 134}, {84, 166}},
        {{110, 134}, {116, 166}},
        {{62, 168}, {138, 168}},
    };
    return library_item_in("Tech", "Monitor", std::move(strokes), std::move(fills));
}

// Cloud upload: cloud, arrow shaft, arrow head.
LibraryItem cloud_upload() {
    constexpr float pi = std::numbers::pi_v<float>;
    // An ellipse that swells by 13 % at ten places, from the top, clockwise.
    PenStroke cloud = polar_points({100, 110}, 120, -pi / 2, 2 * pi, 74, 42,
                                   [](float t) { return 1 + 0.13f * std::abs(std::cos(5 * t)); });
    std::vector<PenStroke> fills{cloud};
    std::vector<PenStroke> strokes{
        std::move(cloud),
        {{100, 140}, {100, 88}},
        {{110.8f, 100}, {100, 82}, {89.2f, 100}},
    };
    return library_item_in("Tech", "Cloud upload", std::move(strokes), std::move(fills));
}

// Wi-Fi: outer, middle and inner waves, dot.
LibraryItem wi_fi() {
    PenStroke dot = circle_points({100, 152}, 8);
    std::vector<PenStroke> fills{dot};
    std::vector<PenStroke> strokes{
        arc_points({100, 150}, 90, 90, 225, 90),
        arc_points({100, 150}, 62, 62, 225, 90),
        arc_points({100, 150}, 34, 34, 225, 90),
        std::move(dot),
    };
    return make_library_item("Wi-Fi", std::move(strokes), std::move(fills));
}

// Padlock: shackle, body, keyhole, keyhole slot.
LibraryItem padlock() {
    PenStroke body = rounded_outline(48, 92, 104, 84, 10);
    std::vector<PenStroke> fills{body};
    std::vector<PenStroke> strokes{
        arc_points({100, 92}, 36, 44, 180, 180),
        std::move(body),
        circle_points({100, 126}, 10),
        {{100, 136}, {100, 156}},
    };
    return library_item_in("Tech", "Padlock", std::move(strokes), std::move(fills));
}

// Battery: body, terminal, charge level, bolt.
LibraryItem battery() {
    PenStroke charge{{40, 80}, {110, 80}, {110, 120}, {40, 120}, {40, 80}};
    std::vector<PenStroke> fills{charge};
    std::vector<PenStroke> strokes{
        rounded_outline(30, 70, 130, 60, 8),
        {{160, 86}, {172, 86}, {172, 114}, {160, 114}, {160, 86}},
        std::move(charge),
        {{128, 82}, {118, 102}, {132, 100}, {122, 120}},
    };
    return library_item_in("Tech", "Battery", std::move(strokes), std::move(fills));
}

// Robot: antenna, antenna ball, head, two eyes, mouth, body, two arms.
LibraryItem robot() {
    PenStroke head = rounded_outline(50, 40, 100, 76, 16);
    std::vector<PenStroke> fills{head};
    std::vector<PenStroke> strokes{
        {{100, 40}, {100, 20}},
        circle_points({100, 16}, 6),
        std::move(head),
        circle_points({78, 74}, 10),
        circle_points({122, 74}, 10),
        {{80, 100}, {120, 100}},
        {{62, 120}, {138, 120}, {138, 176}, {62, 176}, {62, 120}},
        {{62, 140}, {40, 160}},
        {{138, 140}, {160, 160}},
    };
    return make_library_item("Robot", std::move(strokes), std::move(fills));
}

// Chat: back bubble and its tail, front bubble and its tail, two text lines.
LibraryItem chat() {
    PenStroke front = rounded_outline(70, 92, 110, 66, 16);
    std::vector<PenStroke> fills{front};  // the back bubble stays open
    std::vector<PenStroke> strokes{
        rounded_outline(20, 30, 110, 70, 16),
        {{44, 100}, {36, 124}, {66, 100}},
        std::move(front),
        {{150, 158}, {160, 180}, {132, 158}},
        {{40, 58}, {110, 58}},
        {{40, 76}, {90, 76}},
    };
    return make_library_item("Chat", std::move(strokes), std::move(fills));
}

// Globe: outline, meridian, equator, upper and lower parallels.
LibraryItem globe() {
    PenStroke outline = circle_points({100, 100}, 74);
    std::vector<PenStroke> fills{outline};
    // The parallels are arcs of wider ellipses that reach past the outline at both ends.
    std::vector<PenStroke> strokes{
        std::move(outline),
        tilted_ellipse({100, 100}, 30, 74, 0),
        {{26, 100}, {174, 100}},
        arc_points({100, 30}, 66, 30, 25, 130),
        arc_points({100, 170}, 66, 30, 205, 130),
    };
    return make_library_item("Globe", std::move(strokes), std::move(fills));
}

}  // namespace

void add_tech_drawings(std::vector<LibraryItem>& items) {
    items.push_back(phone());
    items.push_back(monitor());
    items.push_back(cloud_upload());
    items.push_back(wi_fi());
    items.push_back(padlock());
    items.push_back(battery());
    items.push_back(robot());
    items.push_back(chat());
    items.push_back(globe());
}

}  // namespace tav
