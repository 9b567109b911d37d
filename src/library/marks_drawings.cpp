#include <cmath>
#include <numbers>
#include <utility>

#include "library/drawing_groups_p.h"
#include "library/shape_generators.h"

namespace tav {
namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;

// Squiggle underline: a wave of three periods over a sloping base line, a second curved line.
LibraryItem squiggle_underline() {
    PenStroke wave;
    wave.reserve(41);
    for (int i = 0; i <= 40; ++i) {
        const float t = static_cast<float>(i) / 40.0f;
        wave.push_back(
            {t * 168.0f + 16.0f, (std::sin(t * two_pi * 3.0f) * 5.0f + 110.0f) + t * -8.0f});
    }
    std::vector<PenStroke> strokes{std::move(wave),
                                   quadratic_bezier({30, 130}, {100, 118}, {170, 126})};
    return library_item_in("Marks", "Squiggle underline", std::move(strokes), {});
}

// Scribble circle: one loop of 1.12 turns about the centre, overlapping at its ends.
LibraryItem scribble_circle() {
    std::vector<PenStroke> strokes{
        polar_points({100, 100}, 80, -0.6f, 7.0371675f, 84, 56,
                     [](float theta) { return 1.0f + 0.04f * std::sin(3.0f * theta); }),
    };
    return library_item_in("Marks", "Scribble circle", std::move(strokes), {});
}

// Cross mark: two curved bars, each from its upper end.
LibraryItem cross_mark() {
    std::vector<PenStroke> strokes{
        quadratic_bezier({40, 40}, {104, 96}, {160, 164}),
        quadratic_bezier({162, 36}, {96, 104}, {42, 160}),
    };
    return library_item_in("Marks", "Cross mark", std::move(strokes), {});
}

// Tick: the short arm, then the long arm from where it ends.
LibraryItem tick() {
    std::vector<PenStroke> strokes{
        quadratic_bezier({30, 104}, {56, 120}, {76, 158}),
        quadratic_bezier({76, 158}, {110, 80}, {176, 36}),
    };
    return make_library_item("Tick", std::move(strokes), {});
}

// Brackets: the left bracket, the right bracket.
LibraryItem brackets() {
    std::vector<PenStroke> strokes{
        {{58, 24}, {30, 24}, {30, 176}, {58, 176}},
        {{142, 24}, {170, 24}, {170, 176}, {142, 176}},
    };
    return library_item_in("Marks", "Brackets", std::move(strokes), {});
}

// Highlighter: one line; the slanted band about it is filled.
LibraryItem highlighter() {
    std::vector<PenStroke> strokes{{{16, 104}, {184, 100}}};
    std::vector<PenStroke> fills{{{16, 82}, {184, 76}, {184, 124}, {16, 128}, {16, 82}}};
    return library_item_in("Marks", "Highlighter", std::move(strokes), std::move(fills));
}

// Attention lines: five rays fanning upwards from below the centre, inner point first.
LibraryItem attention_lines() {
    std::vector<PenStroke> strokes{
        {{65.359f, 120}, {27.254f, 98}},   {{76, 98.431f}, {63, 75.914f}},
        {{100, 100}, {100, 56}},           {{124, 98.431f}, {137, 75.914f}},
        {{134.641f, 120}, {172.746f, 98}},
    };
    return library_item_in("Marks", "Attention lines", std::move(strokes), {});
}

// Hand arrow: a curved shaft, its lopsided head.
LibraryItem hand_arrow() {
    std::vector<PenStroke> strokes{
        quadratic_bezier({20, 160}, {40, 40}, {150, 50}),
        {{124, 30}, {152, 50}, {126, 74}},
    };
    return library_item_in("Marks", "Hand arrow", std::move(strokes), {});
}

// Loop scribble: one line circling 3.5 times while it moves from left to right.
LibraryItem loop_scribble() {
    PenStroke line;
    line.reserve(91);
    for (int i = 0; i <= 90; ++i) {
        const float t = static_cast<float>(i) / 90.0f;
        const float theta = (t * two_pi) * 3.5f;
        line.push_back(
            {std::cos(theta) * 14.0f + (t * 140.0f + 30.0f), std::sin(theta) * 30.0f + 100.0f});
    }
    std::vector<PenStroke> strokes{std::move(line)};
    return library_item_in("Marks", "Loop scribble", std::move(strokes), {});
}

}  // namespace

void add_marks_drawings(std::vector<LibraryItem>& items) {
    items.push_back(squiggle_underline());
    items.push_back(scribble_circle());
    items.push_back(cross_mark());
    items.push_back(tick());
    items.push_back(brackets());
    items.push_back(highlighter());
    items.push_back(attention_lines());
    items.push_back(hand_arrow());
    items.push_back(loop_scribble());
}

}  // namespace tav
