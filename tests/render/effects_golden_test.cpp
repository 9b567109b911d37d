// The item painter's entrances, exits and emphases on three contact sheets: the light bulb in
// every cell, painted at one telling moment of each effect with the effect's name under it. Each
// cell is its own view of the board, so entrances and exits come from and go to its edges.
#include <string>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "tests/render/contact_sheet.h"
#include "tests/render/effect_fixture.h"

namespace tav {
namespace {

using test::expect_sheet;
using test::paint_sheet;
using Cell = test::SheetCell;

Element light_bulb() {
    Element element = test::element_of(Drawing{"Light bulb"});
    element.pos = test::SheetLook{}.board_place;
    element.color = {30, 38, 70};
    element.draw_secs = 2;
    return element;
}

// Four tenths into every entrance, the hand on, anchored at the bulb's top right corner: the
// scaling and turning entrances pivot there, FromAnchor comes from up and to the right and the
// wipes (the three text entrances wipe a drawing) start on the right.
TEST(EffectsGolden, EveryEntranceFourTenthsIn) {
    std::vector<Cell> cells;
    for (std::size_t r = 0; r < enum_count<Reveal>; ++r) {
        Element element = light_bulb();
        element.reveal = static_cast<Reveal>(r);
        element.anchor = {1, 0};
        cells.push_back({std::string(enum_name(element.reveal)), element, 0.4f, 0, 0});
    }
    expect_sheet(paint_sheet(cells, 6), "entrances");
}

// Halfway out of every exit: the slides have gone an eighth of their way, past their wind-up.
TEST(EffectsGolden, EveryExitHalfwayOut) {
    std::vector<Cell> cells;
    for (std::size_t x = 0; x < enum_count<Exit>; ++x) {
        Element element = light_bulb();
        element.exit = static_cast<Exit>(x);
        std::string caption(enum_name(element.exit));
        if (element.exit == Exit::SlideOutAngle) {
            element.exit_angle = 120;
            caption += " 120°";
        } else if (element.exit == Exit::TowardAnchor) {
            element.anchor = {0, 0};
            caption += ", top left";
        }
        cells.push_back({caption, element, 1, 0.5f, 5});
    }
    expect_sheet(paint_sheet(cells, 4), "exits");
}

// The marks part-way grown at 0.3 s; the moving emphases near their furthest at 0.7 s, once the
// drawn bulb's settle is over.
TEST(EffectsGolden, EveryEmphasisOnTheBoard) {
    std::vector<Cell> cells;
    for (std::size_t m = 0; m < enum_count<Emphasis>; ++m) {
        Element element = light_bulb();
        element.emphasis = static_cast<Emphasis>(m);
        const bool grows = element.emphasis == Emphasis::Underline ||
                           element.emphasis == Emphasis::Circle ||
                           element.emphasis == Emphasis::Highlight;
        const float t = grows ? 0.3f : 0.7f;
        cells.push_back(
            {fmt::format("{}, {} s", enum_name(element.emphasis), t), element, 1, 0, t});
    }
    expect_sheet(paint_sheet(cells, 4), "emphases");
}

}  // namespace
}  // namespace tav
