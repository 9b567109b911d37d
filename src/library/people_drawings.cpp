#include <numbers>
#include <utility>

#include "library/drawing_groups_p.h"
#include "library/shape_generators.h"

namespace tav {
namespace {

constexpr float pi = std::numbers::pi_v<float>;

// Waving person: figure with one arm down and one raised, a wave arc by the raised hand.
void add_waving_person(std::vector<LibraryItem>& items) {
    person_figure(items, "Waving person",
                  {{{100, 80}, {72, 112}}, {{100, 80}, {134, 56}, {146, 22}}},
                  {arc_points({146, 22}, 14, 14, -60, 80)});
}

// Pointing person: figure with one arm pointing right, the other on the hip, a pointer mark.
void add_pointing_person(std::vector<LibraryItem>& items) {
    person_figure(items, "Pointing person",
                  {{{100, 80}, {168, 78}}, {{100, 82}, {80, 102}, {96, 118}}},
                  {{{174, 84}, {184, 78}, {174, 72}}});
}

// Thinking person: figure with a hand to the chin, two bubbles and a thought ellipse that rises
// above the box.
void add_thinking_person(std::vector<LibraryItem>& items) {
    person_figure(
        items, "Thinking person", {{{100, 80}, {78, 104}, {92, 62}}, {{100, 80}, {124, 110}}},
        {circle_points({140, 22}, 5), circle_points({158, 12}, 7),
         polar_points({180, 0}, 30, -pi / 2, 2 * pi, 16.0f, 10.0f, [](float) { return 1.0f; })});
}

// Celebrating person: figure with both arms up, a star beside each hand.
void add_celebrating_person(std::vector<LibraryItem>& items) {
    person_figure(items, "Celebrating person", {{{100, 80}, {66, 40}}, {{100, 80}, {134, 40}}},
                  {star_points({46, 22}, 5, 12, 5), star_points({158, 20}, 5, 10, 4)});
}

// One figure of the team about the centre line x at scale s: head, body, arms, legs; the head is
// also filled.
void add_team_figure(float x, float s, std::vector<PenStroke>& strokes,
                     std::vector<PenStroke>& fills) {
    const float r = 14.0f * s;
    const float head_y = 70.0f - 30.0f * s;
    const float neck = 70.0f - 30.0f * s + r;
    const float hip = neck + 60.0f * s;
    PenStroke head = circle_points({x, head_y}, r);
    fills.push_back(head);
    strokes.push_back(std::move(head));
    strokes.push_back({{x, neck}, {x, hip}});
    strokes.push_back({{x - 20.0f * s, neck + 40.0f * s},
                       {x, neck + 15.0f * s},
                       {x + 20.0f * s, neck + 40.0f * s}});
    strokes.push_back({{x - 16.0f * s, 180}, {x, hip}, {x + 16.0f * s, 180}});
}

// Team: three figures, left, middle (larger) and right, each drawn whole before the next.
LibraryItem team() {
    std::vector<PenStroke> strokes;
    std::vector<PenStroke> fills;
    add_team_figure(50, 0.8f, strokes, fills);
    add_team_figure(100, 1.0f, strokes, fills);
    add_team_figure(150, 0.8f, strokes, fills);
    return make_library_item("Team", std::move(strokes), std::move(fills));
}

// Happy face: face, eyes, smile.
void add_happy_face(std::vector<LibraryItem>& items) {
    face_figure(items, "Happy face", arc_points({100, 105}, 42, 34, 20, 140));
}

// Sad face: face, eyes, frown.
void add_sad_face(std::vector<LibraryItem>& items) {
    face_figure(items, "Sad face", arc_points({100, 160}, 36, 28, 205, 130));
}

// Surprised face: face, eyes, round mouth.
void add_surprised_face(std::vector<LibraryItem>& items) {
    face_figure(items, "Surprised face", circle_points({100, 135}, 14));
}

// Thumbs up: thumb, fist, two finger lines, cuff; the fist is filled before the thumb.
LibraryItem thumbs_up() {
    PenStroke thumb = rounded_outline(70, 28, 28, 74, 14);
    PenStroke fist = rounded_outline(62, 92, 76, 78, 16);
    std::vector<PenStroke> fills{fist, thumb};
    std::vector<PenStroke> strokes{
        std::move(thumb),
        std::move(fist),
        {{62, 118}, {118, 118}},
        {{62, 144}, {118, 144}},
        {{138, 98}, {160, 98}, {160, 166}, {138, 166}, {138, 98}},
    };
    return library_item_in("People", "Thumbs up", std::move(strokes), std::move(fills));
}

}  // namespace

void add_people_drawings(std::vector<LibraryItem>& items) {
    add_waving_person(items);
    add_pointing_person(items);
    add_thinking_person(items);
    add_celebrating_person(items);
    items.push_back(team());
    add_happy_face(items);
    add_sad_face(items);
    add_surprised_face(items);
    items.push_back(thumbs_up());
}

}  // namespace tav
