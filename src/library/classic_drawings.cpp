/*
 * Builds a set of ready-made drawings out of plain coordinates and appends them to the caller's
 * library list. Each builder collects two lists, the pen strokes and the filled regions, and hands
 * both to library_item_in with a group name, or to make_library_item without one. Simple shapes
 * are written as literal points, and curves come from the generators or from a formula sampled in
 * a loop. Coordinates run right and down, so a smaller y is higher up. The builders share no
 * state, and add_classic_drawings alone decides their order.
 */
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

#include "library/drawing_groups_p.h"
#include "library/shape_generators.h"

namespace tav {
namespace {

// Two angle units meet below: polar_points and the std:: functions take radians, hence this
// constant, while arc_points and ray_strokes take degrees. In both, minus a quarter turn (-pi / 2
// or -90) is straight up.
constexpr float pi = std::numbers::pi_v<float>;

// Light bulb: bulb outline, filament, base with two rings, cap, five rays.
LibraryItem light_bulb() {
    // The arc runs from 125° through 290° to 55°, leaving a 70° gap centred on straight down. Its
    // ends, near (71, 123) and (129, 123), are joined to the neck points at y = 140, and the
    // repeated (78, 140) closes the outline.
    PenStroke bulb =
        joined({{{78, 140}}, arc_points({100, 82}, 50, 50, 125, 290), {{122, 140}, {78, 140}}});
    // The copy for the fill has to come first: the stroke list below moves the outline away, and a
    // fill taken afterwards would get a moved-from stroke. The other builders that fill a stroked
    // shape keep the same order.
    std::vector<PenStroke> fills{bulb};
    std::vector<PenStroke> strokes{
        std::move(bulb),
        {{88, 138}, {90, 100}, {96, 112}, {100, 98}, {104, 112}, {110, 100}, {112, 138}},
        {{80, 140}, {120, 140}, {120, 164}, {80, 164}, {80, 140}},
        {{80, 148}, {120, 148}},
        {{80, 156}, {120, 156}},
        {{90, 164}, {94, 172}, {106, 172}, {110, 164}},
    };
    // Symmetric about 270°, straight up, so no ray points down into the base. Starting at radius
    // 62 leaves a gap of 12 around the bulb's 50.
    constexpr float ray_angles[] = {200, 235, 270, 305, 340};
    for (PenStroke& ray : ray_strokes({100, 82}, 62, 82, ray_angles))
        strokes.push_back(std::move(ray));
    return library_item_in("Business", "Light bulb", std::move(strokes), std::move(fills));
}

// House: walls, roof, chimney, door, window with its cross, second window.
LibraryItem house() {
    // The walls start at y = 95 and the roof's eaves lie at y = 100, so the two fills overlap by
    // five units with no gap between them.
    PenStroke walls{{45, 95}, {155, 95}, {155, 180}, {45, 180}, {45, 95}};
    PenStroke roof{{35, 100}, {100, 38}, {165, 100}, {35, 100}};
    std::vector<PenStroke> fills{walls, roof};
    // The chimney is left open at the bottom because its feet rest on the roof's right slope: at x
    // = 128 the slope is at y ≈ 64.7, at x = 142 at y ≈ 78.1. Moving the roof means moving both
    // feet.
    std::vector<PenStroke> strokes{
        std::move(walls),
        std::move(roof),
        {{128, 64}, {128, 44}, {142, 44}, {142, 78}},
        {{88, 132}, {114, 132}, {114, 180}, {88, 180}, {88, 132}},
        {{56, 112}, {80, 112}, {80, 136}, {56, 136}, {56, 112}},
        {{68, 112}, {68, 136}},
        {{56, 124}, {80, 124}},
        {{124, 112}, {144, 112}, {144, 132}, {124, 132}, {124, 112}},
    };
    return make_library_item("House", std::move(strokes), std::move(fills));
}

// Tree: two trunk sides, ground, crown of fourteen bumps, branch.
LibraryItem tree() {
    // The absolute sine of 7θ peaks fourteen times a turn, one bump each, with the radius going
    // from 58 to 65. The factors 1.0 and 0.9 only flatten the crown, which puts its lower edge at
    // y ≈ 134 or below, so the trunk lines ending at y = 132 reach inside it.
    PenStroke crown = polar_points({100, 82}, 96, -pi / 2, 2 * pi, 1.0f, 0.9f, [](float theta) {
        return 58.0f + 7.0f * std::abs(std::sin(7.0f * theta));
    });
    std::vector<PenStroke> fills{crown};
    std::vector<PenStroke> strokes{
        {{86, 188}, {91, 132}},    // trunk, left
        {{114, 188}, {109, 132}},  // trunk, right
        {{70, 188}, {130, 188}},   // ground
        std::move(crown),          // crown
        {{100, 150}, {118, 120}},  // branch
    };
    return make_library_item("Tree", std::move(strokes), std::move(fills));
}

// Person: head, body, arms, legs, smile.
LibraryItem person() {
    PenStroke head = circle_points({100, 42}, 20);
    std::vector<PenStroke> fills{head};
    // The smile sweeps from 20° to 160°, the lower side of a flat ellipse, with its lowest point
    // at y = 51, inside the head, which ends at y = 62.
    std::vector<PenStroke> strokes{
        std::move(head),
        {{100, 62}, {100, 128}},
        {{64, 112}, {100, 82}, {136, 112}},
        {{74, 186}, {100, 128}, {126, 186}},
        arc_points({100, 44}, 10, 7, 20, 140),
    };
    return make_library_item("Person", std::move(strokes), std::move(fills));
}

// Cloud: scalloped outline, three rain streaks.
LibraryItem cloud() {
    // Here the size is in the two scales, 78 across and 44 down, and the function gives a ratio
    // near 1, the reverse of tree(). The absolute cosine of 5θ makes ten bumps of up to 13%, so
    // the lowest point stays above y = 155 and clear of the rain starting at 165.
    PenStroke outline =
        polar_points({100, 105}, 120, -pi / 2, 2 * pi, 78.0f, 44.0f,
                     [](float theta) { return 1.0f + 0.13f * std::abs(std::cos(5.0f * theta)); });
    std::vector<PenStroke> fills{outline};
    std::vector<PenStroke> strokes{
        std::move(outline),
        {{60, 165}, {55, 180}},
        {{95, 165}, {90, 182}},
        {{130, 165}, {125, 180}},
    };
    return make_library_item("Cloud", std::move(strokes), std::move(fills));
}

// Sun: disc, twelve rays.
LibraryItem sun() {
    PenStroke disc = circle_points({100, 100}, 40);
    std::vector<PenStroke> fills{disc};
    std::vector<PenStroke> strokes{std::move(disc)};
    float ray_angles[12];
    for (int k = 0; k < 12; ++k)
        ray_angles[k] = static_cast<float>(k * 30);
    for (PenStroke& ray : ray_strokes({100, 100}, 52, 80, ray_angles))
        strokes.push_back(std::move(ray));
    return library_item_in("Nature", "Sun", std::move(strokes), std::move(fills));
}

// Star: one five-pointed outline.
LibraryItem star() {
    PenStroke outline = star_points({100, 108}, 5, 84, 36);
    std::vector<PenStroke> fills{outline};
    std::vector<PenStroke> strokes{std::move(outline)};
    return make_library_item("Star", std::move(strokes), std::move(fills));
}

// Heart: one outline from the top notch through the right lobe, the tip and the left lobe.
LibraryItem heart() {
    PenStroke outline;
    outline.reserve(73);
    // Both ends of the range are included, so 73 points return to the start and close the outline.
    // At t = 0 the bracket is 13 - 5 - 2 - 1 = 5, giving the notch at (100, 71); at t = pi it is
    // -17, giving the tip at (100, 181). Subtracting it turns the curve upright, as y grows
    // downwards.
    for (int i = 0; i <= 72; ++i) {
        const float t = static_cast<float>(i) * (2 * pi) / 72.0f;
        const float s = std::sin(t);
        outline.push_back({100.0f + 16.0f * 5.0f * (s * s * s),
                           96.0f - 5.0f * (13.0f * std::cos(t) - 5.0f * std::cos(2.0f * t) -
                                           2.0f * std::cos(3.0f * t) - std::cos(4.0f * t))});
    }
    std::vector<PenStroke> fills{outline};
    std::vector<PenStroke> strokes{std::move(outline)};
    return make_library_item("Heart", std::move(strokes), std::move(fills));
}

// Arrow: one outline of shaft and head; the shaft and head are filled apart.
LibraryItem arrow() {
    std::vector<PenStroke> strokes{
        {{18, 86}, {128, 86}, {128, 58}, {186, 100}, {128, 142}, {128, 114}, {18, 114}, {18, 86}},
    };
    // The shaft fill runs two units into the head so no seam shows between them.
    std::vector<PenStroke> fills{
        {{18, 86}, {130, 86}, {130, 114}, {18, 114}, {18, 86}},
        {{128, 58}, {186, 100}, {128, 142}},
    };
    return make_library_item("Arrow", std::move(strokes), std::move(fills));
}

// Speech bubble: rounded outline, tail, two lines of text.
LibraryItem speech_bubble() {
    // The bubble's lower edge is at y = 30 + 100 = 130, where both ends of the open tail sit. A
    // change to the box's top or height must move the tail too.
    PenStroke outline = rounded_outline(22, 30, 156, 100, 22);
    PenStroke tail{{62, 130}, {48, 172}, {94, 130}};
    std::vector<PenStroke> fills{outline, tail};
    std::vector<PenStroke> strokes{
        std::move(outline),
        std::move(tail),
        {{55, 70}, {145, 70}},
        {{55, 92}, {120, 92}},
    };
    return library_item_in("Shapes", "Speech bubble", std::move(strokes), std::move(fills));
}

// Bar chart: axes, three bars, trend line, its arrow tip.
LibraryItem bar_chart() {
    // The three bars share the baseline y = 175 with the horizontal axis, so only their top edges
    // set the heights: 50, 83 and 120.
    PenStroke low{{48, 125}, {74, 125}, {74, 175}, {48, 175}, {48, 125}};
    PenStroke middle{{92, 92}, {118, 92}, {118, 175}, {92, 175}, {92, 92}};
    PenStroke high{{136, 55}, {162, 55}, {162, 175}, {136, 175}, {136, 55}};
    std::vector<PenStroke> fills{low, middle, high};
    std::vector<PenStroke> strokes{
        {{28, 25}, {28, 175}, {182, 175}},
        std::move(low),
        std::move(middle),
        std::move(high),
        {{40, 112}, {105, 74}, {165, 34}},
        {{148, 34}, {168, 32}, {162, 51}},
    };
    return library_item_in("Business", "Bar chart", std::move(strokes), std::move(fills));
}

// Clock: face, twelve ticks (longer at the quarters), hands.
LibraryItem clock() {
    PenStroke face = circle_points({100, 100}, 76);
    std::vector<PenStroke> fills{face};
    std::vector<PenStroke> strokes{std::move(face)};
    for (int k = 0; k < 12; ++k) {
        // The rays are asked for one angle at a time because the inner radius changes from tick to
        // tick. For k = 3 the tick runs from 58 to 70, for k = 4 from 64 to 70, so the outer ends
        // line up inside the face's 76.
        const float angle = static_cast<float>(k * 30);
        const float inner = k % 3 == 0 ? 58.0f : 64.0f;
        for (PenStroke& tick : ray_strokes({100, 100}, inner, 70, std::span(&angle, 1)))
            strokes.push_back(std::move(tick));
    }
    // Both hands are one stroke bent at the centre: the longer points straight up, the shorter to
    // just before four o'clock.
    strokes.push_back({{100, 52}, {100, 100}, {136, 118}});
    return make_library_item("Clock", std::move(strokes), std::move(fills));
}

// Gear: toothed outline, hub.
LibraryItem gear() {
    struct ToothPoint {
        float offset;  // degrees from the tooth's start
        float radius;
    };
    // One tooth as a root point, two tip points and a root point. Teeth repeat every 36°, so from
    // 21.6° to the next tooth's start a straight line of 14.4° forms the gap at the root radius.
    constexpr ToothPoint tooth[] = {{0, 62}, {5.4f, 82}, {16.2f, 82}, {21.6f, 62}};
    PenStroke outline;
    outline.reserve(41);
    for (int i = 0; i < 10; ++i) {
        for (const ToothPoint& p : tooth) {
            // Turns the first tooth to start at the top. For the second tooth (i = 1), the point
            // at 5.4° lands at 5.4 + 36 - 90 = -48.6°.
            const float a =
                (p.offset + static_cast<float>(i * 360) / 10.0f - 90.0f) * radians_per_degree;
            outline.push_back({100.0f + p.radius * std::cos(a), 100.0f + p.radius * std::sin(a)});
        }
    }
    // Ten teeth of four points make 40; repeating the first closes the outline and fills the 41
    // reserved.
    outline.push_back(outline.front());
    std::vector<PenStroke> fills{outline};
    std::vector<PenStroke> strokes{std::move(outline), circle_points({100, 100}, 24)};
    return make_library_item("Gear", std::move(strokes), std::move(fills));
}

// Rocket: body with a pointed nose, window, two fins, flame.
LibraryItem rocket() {
    // The nose is two mirrored arcs. The left one climbs from (84, 72) to about (101.3, 30.1), the
    // right one starts at about (98.7, 30.1) and comes down to (116, 72), so they cross on the
    // centre line near y = 31. Centres, radii and angles have to change in pairs to keep that
    // symmetry.
    PenStroke body = joined({{{84, 150}, {84, 72}},
                             arc_points({122, 72}, 38, 50, 180, 57),
                             arc_points({78, 72}, 38, 50, 303, 57),
                             {{116, 150}, {84, 150}}});
    PenStroke left_fin{{84, 116}, {62, 158}, {84, 150}};
    PenStroke right_fin{{116, 116}, {138, 158}, {116, 150}};
    std::vector<PenStroke> fills{body, left_fin, right_fin};
    std::vector<PenStroke> strokes{
        std::move(body),
        circle_points({100, 88}, 11),  // window
        std::move(left_fin),
        std::move(right_fin),
        {{90, 156}, {100, 188}, {110, 156}},  // flame
    };
    return make_library_item("Rocket", std::move(strokes), std::move(fills));
}

// Checkmark: circle, tick.
LibraryItem checkmark() {
    PenStroke ring = circle_points({100, 100}, 76);
    std::vector<PenStroke> fills{ring};
    std::vector<PenStroke> strokes{std::move(ring), {{62, 102}, {90, 132}, {142, 70}}};
    return library_item_in("Symbols", "Checkmark", std::move(strokes), std::move(fills));
}

// Target: three rings, arrow shaft, its head and two feathers.
LibraryItem target() {
    // Only the outermost disc is filled; the two inner rings are drawn as lines over it.
    PenStroke outer = circle_points({100, 100}, 76);
    std::vector<PenStroke> fills{outer};
    std::vector<PenStroke> strokes{
        std::move(outer),
        circle_points({100, 100}, 50),
        circle_points({100, 100}, 24),
        {{100, 100}, {180, 20}},            // shaft
        {{168, 20}, {180, 20}, {180, 32}},  // head
        {{160, 22}, {172, 10}},             // feathers
        {{178, 40}, {190, 28}},
    };
    return make_library_item("Target", std::move(strokes), std::move(fills));
}

// Laptop: lid, screen, base, touchpad line.
LibraryItem laptop() {
    PenStroke screen{{52, 52}, {148, 52}, {148, 114}, {52, 114}, {52, 52}};
    std::vector<PenStroke> fills{screen};
    std::vector<PenStroke> strokes{
        {{44, 44}, {156, 44}, {156, 122}, {44, 122}, {44, 44}},
        std::move(screen),
        {{28, 126}, {172, 126}, {188, 152}, {12, 152}, {28, 126}},
        {{86, 140}, {114, 140}},
    };
    return make_library_item("Laptop", std::move(strokes), std::move(fills));
}

// Magnifier: lens, glint, handle.
LibraryItem magnifier() {
    PenStroke lens = circle_points({84, 84}, 52);
    std::vector<PenStroke> fills{lens};
    // The handle stays open at its upper end, where both points lie about 52.8 from the lens
    // centre, just outside the rim of radius 52 that closes it. The glint shares the lens centre
    // and covers 200° to 260°, the upper left.
    std::vector<PenStroke> strokes{
        std::move(lens),
        arc_points({84, 84}, 36, 36, 200, 60),
        {{126, 116}, {176, 166}, {166, 176}, {116, 126}},
    };
    return library_item_in("Tech", "Magnifier", std::move(strokes), std::move(fills));
}

// Envelope: outline, flap, two lower folds.
LibraryItem envelope() {
    PenStroke outline{{24, 52}, {176, 52}, {176, 152}, {24, 152}, {24, 52}};
    std::vector<PenStroke> fills{outline};
    // The lower folds stop just short of the flap: at x = 80 the flap's edge is at y ≈ 93.3 and
    // the fold ends at 96.
    std::vector<PenStroke> strokes{
        std::move(outline),
        {{24, 52}, {100, 108}, {176, 52}},
        {{24, 152}, {80, 96}},
        {{176, 152}, {120, 96}},
    };
    return library_item_in("Tech", "Envelope", std::move(strokes), std::move(fills));
}

// Trophy: cup, two handles, stem sides, base.
LibraryItem trophy() {
    // The half ellipse runs from (138, 80) down to (100, 112) and up to (62, 80), carrying on from
    // the straight right side. The stem starts at that lowest y, 112, so a deeper cup needs a
    // shorter stem.
    PenStroke cup = joined(
        {{{58, 34}, {142, 34}, {138, 80}}, arc_points({100, 80}, 38, 32, 0, 180), {{58, 34}}});
    std::vector<PenStroke> fills{cup};
    std::vector<PenStroke> strokes{
        std::move(cup),
        arc_points({58, 62}, 22, 22, 90, 180),
        arc_points({142, 62}, 22, 22, -90, 180),
        {{94, 112}, {94, 142}},
        {{106, 112}, {106, 142}},
        {{68, 142}, {132, 142}, {132, 164}, {68, 164}, {68, 142}},
    };
    return make_library_item("Trophy", std::move(strokes), std::move(fills));
}

// Coin: rim, inner ring, S-curve, bar through it.
LibraryItem coin() {
    PenStroke rim = circle_points({100, 100}, 72);
    PenStroke s_curve;
    s_curve.reserve(41);
    // One full sine wave over 41 points, going down from y = 68 to 132. The minus sign makes it an
    // S and not its mirror image: at t = 0.25 the curve is at (78, 84), on the left, and at t =
    // 0.75 at (122, 116), on the right.
    for (int i = 0; i <= 40; ++i) {
        const float t = static_cast<float>(i) / 40.0f;
        s_curve.push_back({100.0f + 22.0f * std::sin(-2.0f * pi * t), 68.0f + 64.0f * t});
    }
    std::vector<PenStroke> fills{rim};
    std::vector<PenStroke> strokes{
        std::move(rim),
        circle_points({100, 100}, 58),
        std::move(s_curve),
        {{100, 56}, {100, 144}},
    };
    return make_library_item("Coin", std::move(strokes), std::move(fills));
}

}  // namespace

// Appends after whatever the list already holds, in the order of the calls. A new builder above
// shows up only once it has a line here.
void add_classic_drawings(std::vector<LibraryItem>& items) {
    items.push_back(light_bulb());
    items.push_back(house());
    items.push_back(tree());
    items.push_back(person());
    items.push_back(cloud());
    items.push_back(sun());
    items.push_back(star());
    items.push_back(heart());
    items.push_back(arrow());
    items.push_back(speech_bubble());
    items.push_back(bar_chart());
    items.push_back(clock());
    items.push_back(gear());
    items.push_back(rocket());
    items.push_back(checkmark());
    items.push_back(target());
    items.push_back(laptop());
    items.push_back(magnifier());
    items.push_back(envelope());
    items.push_back(trophy());
    items.push_back(coin());
}

}  // namespace tav
