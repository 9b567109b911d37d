#include "render/entrances.h"

#include <cmath>
#include <numbers>
#include <variant>

#include "base/vec2_ops.h"
#include "model/easing.h"
#include "model/effects.h"
#include "render/anchor.h"
#include "render/board_viewport.h"
#include "render/hand_travel.h"
#include "render/item_box.h"

namespace tav {
namespace {

constexpr float two_pi = 2.0f * std::numbers::pi_v<float>;
constexpr float min_scale = 0.01f;

// Drawing with the pen shown: nothing for the first 8 % while the hand comes in, complete at
// 94 % so that it has the last 6 % to leave.
constexpr float pen_arrives = 0.08f;
constexpr float pen_draws = 0.86f;

// MoveIn: the hand pushes from this share of the item's size right of and below its centre.
constexpr Vec2 push_point{0.15f, 0.35f};

// Wipe: the box grows by this many painter units; the pen swings this share of the box either
// side of its middle, this many radians of a sine over the entrance.
constexpr float wipe_margin = 4.0f;
constexpr float wipe_swing = 0.3f;
constexpr float wipe_swing_radians = 30.0f;

// Carry: a draw time of this many seconds or more carries in that long; shorter ones are held to
// at least the floor. The slide takes 0.9 of it, the hand's leaving 0.5.
constexpr float carry_secs = 1.4f;
constexpr float carry_floor = 0.05f;
constexpr float carry_slide = 0.9f;
constexpr float carry_leave = 0.5f;
constexpr Vec2 carry_hold{0.42f, 0.22f};  // shares of the item's size from its centre

bool is_text(const Element& element) {
    return std::holds_alternative<Text>(element.kind);
}

void wipe(ItemPose& pose, const ItemGeometry& item, Vec2 anchor, float x) {
    const gfx::Rect b = turned_bounds(item.centre, item.size, item.rotation, wipe_margin);
    const float s = smooth(x);
    const float z = wipe_swing * std::sin(wipe_swing_radians * x);
    const float w = b.width();
    const float h = b.height();
    const Vec2 middle = rect_centre(b);
    switch (anchor_side(anchor).value_or(WipeEdge::Left)) {
        case WipeEdge::Left:
            pose.clip = gfx::Rect{{b.min.x - 1.0f, b.min.y}, {b.min.x + s * w, b.max.y}};
            pose.tip = Vec2{b.min.x + s * w, middle.y + z * h};
            break;
        case WipeEdge::Right:
            pose.clip = gfx::Rect{{b.max.x - s * w, b.min.y}, {b.max.x + 1.0f, b.max.y}};
            pose.tip = Vec2{b.max.x - s * w, middle.y + z * h};
            break;
        case WipeEdge::Top:
            pose.clip = gfx::Rect{{b.min.x, b.min.y - 1.0f}, {b.max.x, b.min.y + s * h}};
            pose.tip = Vec2{middle.x + z * w, b.min.y + s * h};
            break;
        case WipeEdge::Bottom:
            pose.clip = gfx::Rect{{b.min.x, b.max.y - s * h}, {b.max.x, b.max.y + 1.0f}};
            pose.tip = Vec2{middle.x + z * w, b.max.y - s * h};
            break;
    }
}

// The hand brings the item in from its side, puts it down and goes back off the view.
void carry(ItemPose& pose, const ItemGeometry& item, float draw_secs, float x, Motion motion,
           bool left_handed) {
    const Vec2 c0 = item.centre;
    const float w = item.size.w;
    const float h = item.size.h;
    const float off = left_handed ? item.view.min.x - c0.x - w : item.view.max.x - c0.x + w;
    // fmin and fmax turn a NaN draw time into a carry of the full length.
    const float a = std::fmax(std::fmin(draw_secs / carry_secs, 1.0f), carry_floor);
    const float elapsed = draw_secs * x;
    const float slid = entrance_ease(motion, std::fmin(elapsed / (carry_slide * a), 1.0f));
    pose.transform.centre = {c0.x + (1.0f - slid) * off, c0.y};
    const float gone = clamp01((elapsed - carry_slide * a) / (carry_leave * a));
    if (gone >= 1.0f) return;
    const Vec2 hold = pose.transform.centre +
                      Vec2{(left_handed ? -carry_hold.x : carry_hold.x) * w, carry_hold.y * h};
    const float g = smooth(gone);
    pose.tip = hold * (1.0f - g) + carry_pen_point(item.view, left_handed) * g;
}

}  // namespace

Reveal effective_reveal(const Element& element) {
    switch (effect(element.reveal).suits) {
        case RevealSuits::Pictures:
            if (is_text(element) || std::holds_alternative<Drawing>(element.kind)) {
                return Reveal::Draw;
            }
            return element.reveal;
        case RevealSuits::Text:
            return is_text(element) ? element.reveal : Reveal::Wipe;
        case RevealSuits::Any:
            return element.reveal;
    }
    return element.reveal;
}

ItemPose entrance_pose(const ItemGeometry& item, const Element& element, Reveal reveal, float p,
                       bool hand, Motion motion, bool left_handed) {
    ItemPose pose = resting_pose(item);
    ItemTransform& t = pose.transform;
    const float x = std::fmin(p, 1.0f);
    const Vec2 c0 = item.centre;
    const float w = item.size.w;
    const float h = item.size.h;
    const gfx::Rect& view = item.view;
    const float eased = entrance_ease(motion, x);
    const float rest = 1.0f - eased;  // share of the way still to come
    switch (reveal) {
        case Reveal::Draw:
        case Reveal::Stages:
            pose.content = hand ? clamp01((p - pen_arrives) / pen_draws) : x;
            break;
        case Reveal::Typewriter:
        case Reveal::WordByWord:
        case Reveal::Cascade:
            pose.content = x;
            break;
        case Reveal::Fade:
        case Reveal::Glide:
            t.alpha = smooth(x);
            break;
        case Reveal::MoveIn:
            t.centre = c0 + Vec2{0.0f, view.max.y - c0.y + h} * rest;
            pose.tip = t.centre + Vec2{push_point.x * w, push_point.y * h};
            break;
        case Reveal::SlideDown:
            t.centre = c0 + Vec2{0.0f, view.min.y - c0.y - h} * rest;
            break;
        case Reveal::FromLeft:
            t.centre = c0 + Vec2{view.min.x - c0.x - w, 0.0f} * rest;
            break;
        case Reveal::FromRight:
            t.centre = c0 + Vec2{view.max.x - c0.x + w, 0.0f} * rest;
            break;
        case Reveal::ZoomIn:
            // A damped spring: past 1 and back.
            t.scale =
                std::fmax(1.0f - (1.0f - x) * std::exp(-6.5f * x) * std::cos(11.0f * x), min_scale);
            t.alpha = std::fmin(2.0f * x, 1.0f);
            break;
        case Reveal::Pop: {
            // Back-out easing from nothing: overshoots to about 1.088 halfway.
            const float u = x - 1.0f;
            t.scale = std::fmax(1.0f + 2.70158f * u * u * u + 1.70158f * u * u, min_scale);
            t.alpha = std::fmin(3.0f * x, 1.0f);
            break;
        }
        case Reveal::Spin: {
            const float r = 1.0f - x;
            t.scale = std::fmax(eased, min_scale);
            t.rotation = item.rotation - two_pi * (r * r * r * r * r);
            t.alpha = std::fmin(2.0f * x, 1.0f);
            break;
        }
        case Reveal::Wipe:
            wipe(pose, item, element.anchor, x);
            break;
        case Reveal::Instant:
            break;
        case Reveal::FromAnchor: {
            // From far enough along the anchor's side that the item starts wholly off the view.
            const Vec2 d = anchor_direction(element.anchor, item.rotation).value_or(Vec2{0, 1});
            const float reach = std::hypot(view.width(), view.height()) + std::hypot(w, h);
            t.centre = c0 + d * (rest * reach);
            break;
        }
        case Reveal::Carry:
            carry(pose, item, element.draw_secs, x, motion, left_handed);
            break;
    }
    return pose;
}

}  // namespace tav
