#pragma once

#include <array>
#include <optional>

#include "base/geometry.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "gfx/texture_id.h"
#include "render/drawn_hand.h"
#include "render/gallery_hands.h"

namespace tav {

// A hand drawn from a picture: a texture placed so that its pen-tip point lies on the pen, turned
// about the pen by a slow sway, mirrored for a left hand, with an optional shadow and, for the
// gallery's SVG pictures, a sleeve attached at the wrist.

// Where a sleeve meets the picture: the wrist's x as a fraction of the picture's width, its top
// and bottom as fractions of its height.
struct SleeveAttachment {
    float wrist_x = 0.0f;
    float wrist_top = 0.0f;
    float wrist_bottom = 0.0f;
};

struct PictureHand {
    gfx::TextureId texture;
    float height = 0.0f;  // painter units
    float aspect = 1.0f;  // width / height
    Vec2 tip;             // the pen tip, as fractions of the width and height from the top-left
    std::optional<SleeveAttachment> sleeve;
    ArmExit arm;  // where the arm leaves a picture that has no sleeve
};

// The picture hand's turn about the pen at `t` seconds: 0.8 of the drawn hand's sway, positive
// clockwise on the screen, the same way for a left hand.
float picture_hand_sway(float t);

// The picture's rectangle with its pen-tip point on `pen`; for a left hand the tip's x is taken
// from the right, as the picture is drawn mirrored.
gfx::Rect picture_hand_rect(const PictureHand& hand, Vec2 pen, bool left_handed);

// The sleeve from the wrist of a picture drawn in `rect`: it starts a twentieth of the picture's
// width inside the wrist and runs four widths outward (to the left for a left hand) and 1.68
// widths down, widening by a quarter of the wrist's height on each side; its corners turned by
// `angle` about `pivot` and, for a left hand, listed in reverse order.
std::array<Vec2, 4> sleeve_quad(gfx::Rect rect, Vec2 pivot, float angle, bool left_handed,
                                SleeveAttachment wrist);

// The cuff: a band 0.14 picture widths long at the start of the sleeve, following its slope and
// one painter unit taller than the wrist at either end; turned and ordered like the sleeve.
std::array<Vec2, 4> cuff_quad(gfx::Rect rect, Vec2 pivot, float angle, bool left_handed,
                              SleeveAttachment wrist);

// Paints the hand: its shadow when the style has one (the sleeve's as a quad of (0, 0, 0, 40),
// the picture as a silhouette tinted (0, 0, 0, 55), moved by 0.05 and 0.08 of the height, down
// and outward), then the sleeve and cuff unless the arm is bare, then the picture. The sleeve, or
// an arm that leaves the picture, is carried on with its shadow until it lies outside the
// painter's clip, so that it never ends inside the frame.
void paint_picture_hand(gfx::Painter& painter, const PictureHand& hand, Vec2 pen,
                        const HandStyle& style);

}  // namespace tav
