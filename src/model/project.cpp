/*
 * Builds new items and answers questions about a list of items, such as which fonts its texts use.
 * A new item takes its id from the project's counter, its ink from the board colour, and its
 * reveal and draw time from its kind.
 */
#include "model/project.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "platform/unicode.h"

namespace tav {
namespace {

// New pictures get this tint instead of the ink, so swapping one ink for another with
// recolour_items passes them by.
constexpr Rgb picture_tint{70, 110, 190};

// The clip's own length, held between 4 and 6 seconds: 300 frames at 60 fps draw for 5, 60 frames
// at 30 fps for 4 instead of 2. Without a positive frame count and rate there is nothing to
// divide, and 4 is used.
float vector_draw_secs(const Vector& v) {
    if (v.frames > 0.0f && v.fps > 0.0f) return std::clamp(v.frames / v.fps, 4.0f, 6.0f);
    return 4.0f;
}

}  // namespace

Project new_project() {
    return Project{};
}

// The weights add up to 1, so luminance runs from 0 to 255. Pure green gives 150.45 and gets the
// dark ink, pure red gives 76.5 and gets the light one.
Rgb default_ink(Rgb background) {
    const double luminance = 0.3 * background.r + 0.59 * background.g + 0.11 * background.b;
    return luminance > 128.0 ? Rgb{34, 34, 40} : Rgb{245, 245, 240};
}

void recolour_items(std::vector<Element>& elements, Rgb from, Rgb to) {
    for (Element& item : elements) {
        if (item.color == from) item.color = to;
    }
}

Element new_element(Project& project, Kind kind, Vec2 pos) {
    Element e;
    e.id = project.next_id;
    // The id is used up here, even if the caller then drops the item.
    project.next_id += 1;
    e.pos = pos;
    const Rgb ink = default_ink(project.background);
    std::visit(
        [&](const auto& k) {
            using K = std::decay_t<decltype(k)>;
            if constexpr (std::is_same_v<K, Drawing>) {
                e.draw_secs = 2.5f;
                e.reveal = Reveal::Draw;
                e.color = ink;
                e.fill = Rgb{255, 196, 61};
            } else if constexpr (std::is_same_v<K, Text>) {
                const auto chars = static_cast<float>(char_count(k.text));
                // A text of 50 characters draws for 4.5 seconds; up to 11 characters take the
                // minimum of 1, and 67 or more the maximum of 6.
                e.draw_secs = std::clamp(0.09f * chars, 1.0f, 6.0f);
                e.reveal = Reveal::Draw;
                e.color = ink;
            } else if constexpr (std::is_same_v<K, Image>) {
                e.draw_secs = 4.0f;
                e.reveal = Reveal::Stages;
                e.color = picture_tint;
            } else if constexpr (std::is_same_v<K, Vector>) {
                e.draw_secs = vector_draw_secs(k);
                e.reveal = Reveal::Stages;
                e.color = picture_tint;
            } else {
                e.draw_secs = k.card.animate ? 3.0f : 2.0f;
                e.reveal = k.card.animate ? Reveal::Instant : Reveal::Wipe;
                e.color = ink;
            }
        },
        kind);
    // Moved after the visit, which still reads the text, frame count or card from `kind`.
    e.kind = std::move(kind);
    return e;
}

std::vector<std::string> text_font_families(const std::vector<Element>& elements) {
    std::vector<std::string> families;
    for (const Element& e : elements) {
        const auto* text = std::get_if<Text>(&e.kind);
        if (text && std::ranges::find(families, text->font) == families.end()) {
            families.push_back(text->font);
        }
    }
    return families;
}

std::optional<std::string> most_used_text_font(const std::vector<Element>& elements) {
    // A board uses few fonts: counted in a short list, without a copy of any name.
    std::vector<std::pair<std::string_view, std::size_t>> counts;
    for (const Element& e : elements) {
        const auto* text = std::get_if<Text>(&e.kind);
        if (!text) continue;
        const auto known = std::ranges::find(counts, std::string_view(text->font),
                                             &std::pair<std::string_view, std::size_t>::first);
        if (known == counts.end()) {
            counts.emplace_back(text->font, 1);
        } else {
            ++known->second;
        }
    }
    // A tie goes to the name last in order.
    const std::pair<std::string_view, std::size_t>* most = nullptr;
    // `most` points into `counts`, which must not grow during this loop.
    for (const auto& count : counts) {
        if (!most || count.second > most->second ||
            (count.second == most->second && count.first > most->first))
            most = &count;
    }
    if (!most) return std::nullopt;
    // Copied, as the counted names are views into the caller's elements.
    return std::string(most->first);
}

}  // namespace tav
