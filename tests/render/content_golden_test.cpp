// Drawing and text content on a contact sheet: a drawing with fills while it is drawn, while its
// fills fade in and complete; a handwritten text and a typeset one half-way through each of the
// reveals that write or type them, and complete.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/render/contact_sheet.h"
#include "tests/render/effect_fixture.h"

namespace tav::content_golden_test {
namespace {

using Cell = test::SheetCell;

const test::SheetLook look{
    .cell_width = 240, .cell_height = 130, .caption_height = 14, .board_across_cell = 600};

Element item(Kind kind, Reveal reveal = Reveal::Draw, float rotation = 0) {
    Element element = test::element_of(std::move(kind));
    element.pos = look.board_place;
    element.color = {30, 38, 70};
    element.reveal = reveal;
    element.rotation = rotation;
    element.draw_secs = 2;
    return element;
}

Element house(Reveal reveal = Reveal::Draw) {
    Element element = item(Drawing{"House"}, reveal);
    element.fill = Rgb{250, 214, 120};
    return element;
}

Element pen(Reveal reveal) {
    return item(Text{"Plan the idea\nby hand", 40, handwriting_font}, reveal);
}

Element typeset(Reveal reveal, float rotation = 0) {
    return item(Text{"Plan the idea\nthen draw it", 40, "Clean"}, reveal, rotation);
}

TEST(ContentGolden, DrawingsAndTextsHalfWay) {
    // With the hand on, the pen's content is (p - 0.08) / 0.86: p = 0.8626 puts the fills half in.
    const std::vector<Cell> cells = {
        {"House, drawn half-way", house(), 0.5f},
        {"House, fills half in", house(), 0.8626f},
        {"House, filled", house(), 1},
        {"House, fading in", house(Reveal::Fade), 0.5f},
        {"Pen, Draw", pen(Reveal::Draw), 0.5f},
        {"Pen, Typewriter", pen(Reveal::Typewriter), 0.5f},
        {"Pen, WordByWord", pen(Reveal::WordByWord), 0.5f},
        {"Pen, complete", pen(Reveal::Draw), 1},
        {"Typeset, Draw", typeset(Reveal::Draw), 0.5f},
        {"Typeset, Draw turned", typeset(Reveal::Draw, -8), 0.5f},
        {"Typeset, Typewriter", typeset(Reveal::Typewriter), 0.5f},
        {"Typeset, WordByWord", typeset(Reveal::WordByWord), 0.5f},
        {"Typeset, Cascade", typeset(Reveal::Cascade), 0.5f},
        {"Typeset, Cascade turned", typeset(Reveal::Cascade, 8), 0.5f},
        {"Typeset, complete", typeset(Reveal::Draw), 1},
        {"Typeset, complete turned", typeset(Reveal::Draw, -8), 1},
    };
    test::expect_sheet(test::paint_sheet(cells, 4, look), "content");
}

}  // namespace
}  // namespace tav::content_golden_test
