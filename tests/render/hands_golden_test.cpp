// The drawn and the shaded hand in every pen and sleeve, right and left, with and without a shadow,
// at rest and swayed: look at tests/render/golden/drawn-hands.png and shaded-hands.png.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/drawn_hand.h"
#include "render/shaded_hand.h"
#include "tests/render/hand_sheet.h"

namespace tav {
namespace {

constexpr float hand_size = 0.5f;
// The figures lie below and beside the pen: room for the sleeves.
constexpr Vec2 cell_tip{40, 30};

struct Look {
    std::string caption;
    HandStyle style;
};

// The order counts: ShadedHands picks entries 0 and 7 by index, and a look's index also decides
// its cell on the sheet, so a look inserted in the middle shifts the pictures after it.
std::vector<Look> looks(HandLook look) {
    return {
        {"marker, blue shirt", {.pen = Pen::Marker, .look = look, .sleeve = Sleeve::BlueShirt}},
        {"pencil, white shirt", {.pen = Pen::Pencil, .look = look, .sleeve = Sleeve::WhiteShirt}},
        {"chalk, suit", {.pen = Pen::Chalk, .look = look, .sleeve = Sleeve::Suit}},
        {"brush pen, hoodie", {.pen = Pen::BrushPen, .look = look, .sleeve = Sleeve::Hoodie}},
        {"marker, bare arm", {.pen = Pen::Marker, .look = look, .sleeve = Sleeve::BareArm}},
        {"no shadow, dark skin",
         {.skin = {120, 80, 56}, .pen = Pen::Pencil, .look = look, .hand_shadow = false}},
        {"swayed, t = 1", {.t = 1.0f, .pen = Pen::Marker, .look = look}},
        {"left, marker",
         {.pen = Pen::Marker, .look = look, .sleeve = Sleeve::BlueShirt, .left_handed = true}},
        {"left, chalk, suit",
         {.pen = Pen::Chalk, .look = look, .sleeve = Sleeve::Suit, .left_handed = true}},
        {"left, swayed, t = 1",
         {.t = 1.0f, .pen = Pen::BrushPen, .look = look, .left_handed = true}},
    };
}

// Both hand painters share this signature, so one function fills the cells of either sheet. The
// order of the looks is kept.
std::vector<test::HandCell> cells(void (*paint)(gfx::Painter&, Vec2, float, const HandStyle&),
                                  const std::vector<Look>& styles) {
    std::vector<test::HandCell> cells;
    for (const Look& look : styles) {
        // Handedness goes two ways from the one style: the cell uses it to mirror the tip, x = 180
        // − 40 = 140, and the painter gets it within the style. The lambda copies that style, so a
        // cell does not depend on the vector of looks staying alive.
        cells.push_back({look.caption, look.style.left_handed,
                         [paint, style = look.style](gfx::Painter& painter, Vec2 tip) {
                             paint(painter, tip, hand_size, style);
                         }});
    }
    return cells;
}

TEST(HandsGolden, DrawnHands) {
    gfx::Textures textures;
    test::expect_sheet(test::paint_hand_sheet(cells(paint_vector_hand, looks(HandLook::Classic)), 5,
                                              textures, cell_tip),
                       "drawn-hands");
}

TEST(HandsGolden, ShadedHands) {
    std::vector<Look> styles = looks(HandLook::Realistic);
    // The braced list copies both looks before the first pass, so push_back may reallocate styles
    // without upsetting the loop. The copies go to the end, which leaves the first ten cells in
    // the order of looks().
    for (Look cartoon : {styles[0], styles[7]}) {
        cartoon.caption = "cartoon, " + cartoon.caption;
        cartoon.style.look = HandLook::Cartoon;
        styles.push_back(cartoon);
    }
    gfx::Textures textures;
    // Ten looks and two cartoons fill two rows of six.
    test::expect_sheet(
        test::paint_hand_sheet(cells(paint_shaded_hand, styles), 6, textures, cell_tip),
        "shaded-hands");
}

}  // namespace
}  // namespace tav
