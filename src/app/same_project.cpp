/*
 * Compares two projects or two items by walking down through their fields. same_project and
 * same_element both start the function object Same, whose overloads choose the comparison by type:
 * optionals, vectors and variants by their contents, records that have a members overload field by
 * field, and other values with ==. The containers and records call Same again for what they hold,
 * so the rule for floats reaches every depth.
 */
#include "app/same_project.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <variant>
#include <vector>

namespace tav {
namespace {

// The members of each record that holds floats, in declaration order. Binding them all by name
// makes a member added to a record a compile error here until it is compared too.
auto members(const Vec2& v) {
    const auto& [x, y] = v;
    return std::tie(x, y);
}
auto members(const Text& t) {
    const auto& [text, size, font] = t;
    return std::tie(text, size, font);
}
auto members(const Image& i) {
    const auto& [path, w, h] = i;
    return std::tie(path, w, h);
}
auto members(const Vector& v) {
    const auto& [path, w, h, frames, fps] = v;
    return std::tie(path, w, h, frames, fps);
}
auto members(const Web& web) {
    const auto& [card, w, h, frames, fps] = web;
    return std::tie(card, w, h, frames, fps);
}
auto members(const Camera& c) {
    const auto& [center, zoom] = c;
    return std::tie(center, zoom);
}
auto members(const Narration& n) {
    const auto& [text, model, voice, audio, secs, offset] = n;
    return std::tie(text, model, voice, audio, secs, offset);
}
auto members(const HandPhoto& p) {
    const auto& [path, tip, scale] = p;
    return std::tie(path, tip, scale);
}
auto members(const Element& e) {
    const auto& [id, kind, pos, scale, color, fill, reveal, draw_secs, pause_secs, move_secs,
                 camera, emphasis, exit, narration, rotation, exit_angle, anchor, pause_held] = e;
    return std::tie(id, kind, pos, scale, color, fill, reveal, draw_secs, pause_secs, move_secs,
                    camera, emphasis, exit, narration, rotation, exit_angle, anchor, pause_held);
}
auto members(const Project& p) {
    // The compile error guards only the binding: a name bound here but left out of std::tie would
    // never be compared. The tie holds references into the record, so nothing is copied.
    const auto& [format, title, click_to_advance, elements, background, hand, skin, music,
                 music_volume, zoom_out_at_end, end_hold_secs, next_id, voice_pacing, camera_style,
                 camera_drift, captions, sfx, sfx_volume, hand_look, sleeve, left_handed,
                 hand_shadow, hand_photo, hand_asset, hand_size, texture, vignette, shape, motion,
                 punch_in, caption_style, music_bpm, beat_sync] = p;
    return std::tie(format, title, click_to_advance, elements, background, hand, skin, music,
                    music_volume, zoom_out_at_end, end_hold_secs, next_id, voice_pacing,
                    camera_style, camera_drift, captions, sfx, sfx_volume, hand_look, sleeve,
                    left_handed, hand_shadow, hand_photo, hand_asset, hand_size, texture, vignette,
                    shape, motion, punch_in, caption_style, music_bpm, beat_sync);
}

// The members overloads must stand above this concept. They are in an unnamed namespace, where
// argument-dependent lookup does not find one declared later, and its record would fall to the
// plain == overload.
template <class T>
concept HasMembers = requires(const T& value) {
    members(value);
};

struct Same {
    // Taken for float only: an int or a double matches the last overload exactly and is compared
    // with ==.
    bool operator()(float a, float b) const { return a == b || (std::isnan(a) && std::isnan(b)); }

    template <class T>
    bool operator()(const std::optional<T>& a, const std::optional<T>& b) const {
        // Two empty optionals are equal; the values are read only when both are there.
        return a.has_value() == b.has_value() && (!a || (*this)(*a, *b));
    }

    template <class T>
    bool operator()(const std::vector<T>& a, const std::vector<T>& b) const {
        // Different sizes settle it before any item is compared; otherwise order counts, so the
        // same items swapped are a difference.
        return std::ranges::equal(a, b, *this);
    }

    template <class... T>
    bool operator()(const std::variant<T...>& a, const std::variant<T...>& b) const {
        // The index is checked first because std::get throws when b holds another alternative than
        // a.
        return a.index() == b.index() &&
               std::visit(
                   [&](const auto& x) {
                       return (*this)(x, std::get<std::decay_t<decltype(x)>>(b));
                   },
                   a);
    }

    template <HasMembers T>
    bool operator()(const T& a, const T& b) const {
        // The outer apply unpacks a's fields as x, the inner one b's as y, and the fold compares
        // them in pairs: {1, 2} against {1, 3} passes on the first pair and fails on the second.
        return std::apply(
            [&](const auto&... x) {
                return std::apply([&](const auto&... y) { return ((*this)(x, y) && ...); },
                                  members(b));
            },
            members(a));
    }

    // Values without floats: strings, numbers, enums, colours, card fields.
    template <class T>
    requires(!HasMembers<T>) bool operator()(const T& a, const T& b) const { return a == b; }
};

}  // namespace

bool same_project(const Project& a, const Project& b) {
    return Same{}(a, b);
}

bool same_element(const Element& a, const Element& b) {
    return Same{}(a, b);
}

}  // namespace tav
