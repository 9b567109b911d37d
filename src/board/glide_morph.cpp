/*
 * Works out how an item gliding out of an earlier one looks part-way through. One eased fraction w
 * drives position, rotation and scale, while the fades follow the raw progress p. The result is
 * one or two altered element copies, each with a weight for the scene painter to fade by.
 */
#include "board/glide_morph_p.h"

#include <cmath>
#include <numbers>

#include "base/vec2_ops.h"
#include "model/easing.h"
#include "model/glide.h"
#include "render/element_size.h"

namespace tav {
namespace {

// How far the glide path may start from the new item, as a share of the board's width.
constexpr float farthest_start = 0.8f;

// The height of the item's box turned by its own rotation, at least 1.
float turned_height(FontContext& fonts, const Element& element) {
    const Size size = element_size(fonts, element);
    const float angle = element.rotation * (std::numbers::pi_v<float> / 180.0f);
    return std::fmax(std::fabs(std::cos(angle)) * size.h + std::fabs(std::sin(angle)) * size.w,
                     1.0f);
}

GlideCopy placed_copy(const Element& element, Vec2 pos, float rotation, float scale, float weight) {
    GlideCopy copy{.element = element, .weight = weight};
    copy.element.pos = pos;
    copy.element.rotation = rotation;
    copy.element.scale = scale;
    // The scene painter passes 1 - weight as exit progress, so the exit has to be a fade whatever
    // the element's own is.
    copy.element.exit = Exit::FadeOut;
    return copy;
}

}  // namespace

std::vector<GlideCopy> glide_morph(FontContext& fonts, const Element& to, const Element& from,
                                   float p, Motion motion, float board_units, float zoom) {
    const float w = smooth(std::fmin(p, 1.0f)) +
                    settle_overshoot(p, entrance_overshoot[static_cast<std::size_t>(motion)]);

    Vec2 d = from.pos - to.pos;
    const float limit = farthest_start * board_units / zoom;
    const float distance = length(d);
    // Shortens the offset and keeps its direction: 1000 units at zoom 2 give a limit of 400, so a
    // source 900 away starts 400 away.
    if (distance > limit) d = d * (limit / distance);
    const Vec2 start = to.pos + d;
    const Vec2 pos = start + (to.pos - start) * w;
    const float rotation = from.rotation + (to.rotation - from.rotation) * w;

    const bool texts =
        std::holds_alternative<Text>(to.kind) && std::holds_alternative<Text>(from.kind);
    if (texts && same_text(from, to) && from.color == to.color)
        return {placed_copy(to, pos, rotation, from.scale + (to.scale - from.scale) * w, 1.0f)};

    // With heights of 200 (new) and 100 (old) r is 2: the old copy grows to twice its scale while
    // the new one starts at half its own, so their sizes match throughout. The floor of 1 in
    // turned_height keeps both divisions finite.
    const float r = turned_height(fonts, to) / turned_height(fonts, from);
    return {placed_copy(from, pos, rotation, from.scale * (1.0f + (r - 1.0f) * w),
                        1.0f - smooth(std::fmin(1.0f, p / 0.6f))),
            placed_copy(to, pos, rotation, to.scale * (1.0f / r + (1.0f - 1.0f / r) * w),
                        smooth((p - 0.3f) / 0.7f))};
}

}  // namespace tav
