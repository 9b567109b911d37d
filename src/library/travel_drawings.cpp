/*
 * Builds the travel drawings from hand-placed coordinates and generated curves, and appends them
 * to the caller's list. Each builder collects its strokes in drawing order and hands them over
 * with the regions to fill. Where a filled outline is also a stroke, it is copied into the fills
 * first and moved into the strokes afterwards, so those two statements must keep their order. Flag
 * and shop are made with make_library_item, which is given no category here; the others pass
 * "Travel" to library_item_in.
 */
#include "library/drawing_groups_p.h"

#include <utility>

#include "library/shape_generators.h"

namespace tav {
namespace {

// Car: body, left window, right window, left wheel, right wheel.
LibraryItem car() {
    // The underside is at y = 140 and the wheels, centred at y = 144 with radius 18, reach up to
    // 126, so they overlap the body.
    PenStroke body{{18, 140},  {18, 112},  {48, 106},  {70, 74}, {134, 74},
                   {160, 106}, {184, 114}, {184, 140}, {18, 140}};
    std::vector<PenStroke> fills{body};
    std::vector<PenStroke> strokes{std::move(body),
                                   {{76, 82}, {62, 106}, {98, 106}, {98, 82}, {76, 82}},
                                   {{106, 82}, {106, 106}, {146, 106}, {130, 82}, {106, 82}},
                                   circle_points({56, 144}, 18),
                                   circle_points({148, 144}, 18)};
    return library_item_in("Travel", "Car", std::move(strokes), std::move(fills));
}

// Airplane: fuselage ellipse, upper wing, lower wing, tail fin.
LibraryItem airplane() {
    // With no tilt the fuselage spans x 14 to 186 and y 86 to 114. The wings mirror each other
    // about y = 100, and the open ends of wings and fin lie inside the ellipse, so no gap shows at
    // the joints.
    PenStroke fuselage = tilted_ellipse({100, 100}, 86, 14, 0);
    std::vector<PenStroke> fills{fuselage};
    std::vector<PenStroke> strokes{std::move(fuselage),
                                   {{90, 100}, {60, 40}, {80, 40}, {126, 100}},
                                   {{90, 100}, {60, 160}, {80, 160}, {126, 100}},
                                   {{24, 96}, {16, 70}, {30, 70}, {44, 92}}};
    return library_item_in("Travel", "Airplane", std::move(strokes), std::move(fills));
}

// Sailboat: hull, mast, mainsail, open jib, two waves.
LibraryItem sailboat() {
    PenStroke hull{{26, 132}, {174, 132}, {148, 166}, {52, 166}, {26, 132}};
    PenStroke mainsail{{104, 28}, {104, 124}, {166, 124}, {104, 28}};
    std::vector<PenStroke> fills{hull, mainsail};
    // The jib does not return to its first point, which leaves its mast side open. The waves share
    // (50, 184) and the direction (20, 12) there, so they read as one smooth line; their midpoints
    // lie at y = 178 and y = 190, half as far out as the control points suggest.
    std::vector<PenStroke> strokes{std::move(hull),
                                   {{100, 132}, {100, 22}},
                                   std::move(mainsail),
                                   {{94, 46}, {50, 124}, {94, 124}},
                                   quadratic_bezier({10, 184}, {30, 172}, {50, 184}),
                                   quadratic_bezier({50, 184}, {70, 196}, {90, 184})};
    return library_item_in("Travel", "Sailboat", std::move(strokes), std::move(fills));
}

// Location pin: outline over the top down to the tip and back, eye.
LibraryItem location_pin() {
    // The arc runs clockwise from 140 degrees over the top to 400, which is 40 degrees, leaving
    // the lower 100 degrees open for the point. Its ends are near (60.2, 109.4) and (139.8,
    // 109.4).
    const PenStroke head = arc_points({100, 76}, 52, 52, 140, 260);
    // The tip gives the right side, and repeating the arc's first point gives the left side and
    // closes the outline. head is copied into the list, so its front can still be read.
    PenStroke outline = joined({head, {{100, 186}}, {head.front()}});
    std::vector<PenStroke> fills{outline};
    std::vector<PenStroke> strokes{std::move(outline), circle_points({100, 76}, 20)};
    return library_item_in("Travel", "Location pin", std::move(strokes), std::move(fills));
}

// Flag: pole, then the cloth hanging from it.
LibraryItem flag() {
    // The cloth's left edge lies on the pole's x = 52, between y = 30 and y = 98, so moving the
    // pole means moving both end columns of this outline.
    PenStroke cloth{{52, 30},   {100, 20}, {150, 38}, {170, 32}, {170, 100},
                    {150, 106}, {100, 88}, {52, 98},  {52, 30}};
    std::vector<PenStroke> fills{cloth};
    std::vector<PenStroke> strokes{{{52, 186}, {52, 22}}, std::move(cloth)};
    return make_library_item("Flag", std::move(strokes), std::move(fills));
}

// Bicycle: two wheels, two frame strokes, chain stay, saddle, stem, handlebar.
LibraryItem bicycle() {
    // The frame strokes start and end on the wheel centres (50, 136) and (150, 136), and share the
    // corners (82, 80) and (130, 80); a change to one of these points has to be made in every
    // stroke that uses it.
    std::vector<PenStroke> strokes{circle_points({50, 136}, 34),
                                   circle_points({150, 136}, 34),
                                   {{50, 136}, {82, 80}, {130, 80}, {150, 136}},
                                   {{82, 80}, {100, 136}, {130, 80}},
                                   {{50, 136}, {100, 136}},
                                   {{76, 66}, {94, 66}},
                                   {{124, 64}, {130, 80}},
                                   {{118, 62}, {136, 60}}};
    return library_item_in("Travel", "Bicycle", std::move(strokes), {});
}

// Suitcase: handle, rounded case, two straps, two wheels.
LibraryItem suitcase() {
    // The case spans x 38 to 162 and y 40 to 160. The straps at x = 70 and 130 meet the straight
    // part of its edges, which runs from 52 to 148, and the wheel tops at y = 161 sit just below
    // it.
    PenStroke body = rounded_outline(38, 40, 124, 120, 14);
    std::vector<PenStroke> fills{body};
    std::vector<PenStroke> strokes{{{78, 40}, {78, 22}, {122, 22}, {122, 40}},
                                   std::move(body),
                                   {{70, 40}, {70, 160}},
                                   {{130, 40}, {130, 160}},
                                   circle_points({60, 168}, 7),
                                   circle_points({140, 168}, 7)};
    return library_item_in("Travel", "Suitcase", std::move(strokes), std::move(fills));
}

// Shop: roof, wall, door, two windows; the wall is filled before the roof.
LibraryItem shop() {
    PenStroke roof{{30, 74}, {100, 20}, {170, 74}, {30, 74}};
    PenStroke wall{{40, 70}, {160, 70}, {160, 176}, {40, 176}, {40, 70}};
    // Roof and wall overlap between y = 70 and y = 74, so the order of the fills matters there;
    // the strokes list the two the other way round.
    std::vector<PenStroke> fills{wall, roof};
    std::vector<PenStroke> strokes{std::move(roof),
                                   std::move(wall),
                                   {{84, 120}, {116, 120}, {116, 176}, {84, 176}, {84, 120}},
                                   {{52, 90}, {76, 90}, {76, 114}, {52, 114}, {52, 90}},
                                   {{124, 90}, {148, 90}, {148, 114}, {124, 114}, {124, 90}}};
    return make_library_item("Shop", std::move(strokes), std::move(fills));
}

}  // namespace

// Items already in the list stay in place, and the order of these calls is the order of the new
// entries.
void add_travel_drawings(std::vector<LibraryItem>& items) {
    items.push_back(car());
    items.push_back(airplane());
    items.push_back(sailboat());
    items.push_back(location_pin());
    items.push_back(flag());
    items.push_back(bicycle());
    items.push_back(suitcase());
    items.push_back(shop());
}

}  // namespace tav
