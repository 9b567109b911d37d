/*
 * Computes the texts, angles, picker positions and narration defaults behind the item inspector,
 * keeping no state between calls. Durations come from one sum of an item's move, draw and pause
 * times, so the animation summary, an item's start and the closing line agree with each other. The
 * anchor picker's hit test measures against the same dot positions that are computed for drawing.
 * The narration functions form a pair: one fills in a narration so that it can be edited, the
 * other drops it again if it still holds only those defaults.
 */
#include "app/inspector_rules.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <variant>

#include <fmt/format.h>

#include "ai/model_catalogue.h"
#include "base/vec2_ops.h"
#include "cards/card_kinds.h"
#include "model/effects.h"
#include "model/enum_words.h"
#include "model/video_length.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr float anchor_match = 0.01f;
constexpr std::string_view computer_voice = "system";

float total_secs(const Element& element) {
    return element.move_secs + element.draw_secs + element.pause_secs;
}

// The part of a path after its last separator.
std::string_view file_name_part(std::string_view path) {
    // Only '/' separates: "clips/cat.png" gives "cat.png", a path without one is returned whole,
    // and one ending in '/' gives an empty name, for which item_title shows "Picture".
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void item_title(const Element& element, std::string& out) {
    out.clear();
    std::visit(
        [&out]<class K>(const K& kind) {
            if constexpr (std::is_same_v<K, Drawing>) {
                out.assign(kind.name);
            } else if constexpr (std::is_same_v<K, Text>) {
                out.assign("Text");
            } else if constexpr (std::is_same_v<K, Web>) {
                const CardKind& card = stored_card_kind(kind.card);
                fmt::format_to(std::back_inserter(out), "{}  {}", card.icon, card.title);
            } else {
                const std::string_view name = file_name_part(kind.path);
                out.assign(name.empty() ? std::string_view("Picture") : name);
            }
        },
        element.kind);
}

void animation_summary(const Element& element, std::string& out) {
    out.assign(agent_word(element.reveal));
    std::ranges::replace(out, '_', ' ');
    // Plain ASCII arithmetic, independent of the locale: 'w' (119) less 32 is 'W' (87). Any other
    // first character stays as it is.
    if (!out.empty() && out.front() >= 'a' && out.front() <= 'z') out.front() -= 'a' - 'A';
    fmt::format_to(std::back_inserter(out), ", {:.1f} s", total_secs(element));
}

void voice_over_summary(const Element& element, std::string& out) {
    out.clear();
    const std::optional<Narration>& narration = element.narration;
    // A recorded clip wins over the script. The script is trimmed first, so one of blanks alone
    // reads "None".
    if (narration && narration->audio) {
        fmt::format_to(std::back_inserter(out), "{:.1f} s recorded", narration->secs);
    } else if (narration && !trim(narration->text).empty()) {
        out.assign("Script only");
    } else {
        out.assign("None");
    }
}

std::string_view camera_summary(const Element& element) {
    return element.camera ? "My own view" : "Automatic";
}

float wrapped_degrees(float degrees) {
    // fmod keeps the sign of its input, hence the correction below. For -190 the sum is -10, which
    // becomes 350 and gives 170; for 190 the sum 370 leaves 10 and gives -170.
    float turned = std::fmod(degrees + 180.0f, 360.0f);
    if (turned < 0.0f) turned += 360.0f;
    return turned - 180.0f;
}

float turned_rotation(float rotation, float by) {
    // Rounding comes after wrapping and can leave the range again: 179.6 rounds to 180, which is
    // then written as -180 so that one direction has one value.
    const float rounded = std::round(wrapped_degrees(rotation + by));
    return rounded >= 180.0f ? -180.0f : rounded;
}

Vec2 anchor_dot_position(const gfx::Rect& square, Vec2 point) {
    // The inset comes off both sides: in a square 54 wide, the inner width is 40 and a point at
    // 0.5 lies 7 + 20 = 27 from the edge.
    const float inset = anchor_picker_inset;
    return {square.min.x + inset + point.x * (square.width() - 2.0f * inset),
            square.min.y + inset + point.y * (square.height() - 2.0f * inset)};
}

std::optional<std::size_t> named_anchor_of(Vec2 anchor) {
    for (std::size_t i = 0; i < ANCHOR_NAMES.size(); ++i) {
        const Vec2 point = ANCHOR_NAMES[i].point;
        if (std::abs(anchor.x - point.x) <= anchor_match &&
            std::abs(anchor.y - point.y) <= anchor_match)
            return i;
    }
    return std::nullopt;
}

std::size_t nearest_named_anchor(const gfx::Rect& square, Vec2 pointer) {
    std::size_t nearest = 0;
    float best = length(anchor_dot_position(square, ANCHOR_NAMES[0].point) - pointer);
    for (std::size_t i = 1; i < ANCHOR_NAMES.size(); ++i) {
        const float distance = length(anchor_dot_position(square, ANCHOR_NAMES[i].point) - pointer);
        // Strictly less, so on equal distances the earlier row stays.
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

float dial_angle(Vec2 offset) {
    // With y pointing down, angles grow clockwise on screen: straight up, (0, -1), is -90 here and
    // becomes 270 below. A zero offset gives 0.
    float degrees = std::atan2(offset.y, offset.x) * 180.0f / std::numbers::pi_v<float>;
    degrees = std::fmod(degrees, 360.0f);
    if (degrees < 0.0f) degrees += 360.0f;
    const float rounded = std::round(degrees);
    // 359.7 rounds to 360, which is the same direction as 0.
    return rounded >= 360.0f ? 0.0f : rounded;
}

bool reveal_offered(Reveal reveal, const Kind& kind) {
    switch (effect(reveal).suits) {
        case RevealSuits::Pictures:
            return std::holds_alternative<Image>(kind) || std::holds_alternative<Vector>(kind) ||
                   std::holds_alternative<Web>(kind);
        case RevealSuits::Text:
            return std::holds_alternative<Text>(kind);
        case RevealSuits::Any:
            return true;
    }
    // Reached only by a value outside the cases above; such a reveal is offered rather than
    // hidden.
    return true;
}

void set_fill_shown(Element& element, bool shown) {
    element.fill = shown ? std::optional(default_fill) : std::nullopt;
}

Narration& narration_for_editing(Element& element) {
    if (!element.narration) element.narration.emplace();
    // Must match the model drop_untouched_narration tests for, or a narration made just by showing
    // the section would stay in the item. The returned reference ends when that function resets
    // the narration.
    if (element.narration->model.empty()) element.narration->model = computer_voice;
    return *element.narration;
}

void drop_untouched_narration(Element& element) {
    const std::optional<Narration>& narration = element.narration;
    // The text is tested untrimmed, so even a script of blanks keeps the narration.
    if (narration && narration->text.empty() && !narration->audio &&
        narration->model == computer_voice)
        element.narration.reset();
}

void choose_voice_model(Narration& narration, std::string_view id) {
    const std::span<const std::string_view> voices = model_voice_names(id);
    narration.model = id;
    // The voice is replaced along with the model, since the old name came from another model's
    // list.
    narration.voice = voices.empty() ? std::string_view() : voices.front();
}

std::string_view shown_voice(const Narration& narration) {
    if (!narration.voice.empty()) return narration.voice;
    const std::span<const std::string_view> voices = model_voice_names(narration.model);
    return voices.empty() ? std::string_view() : voices.front();
}

float item_start_secs(const Project& project, std::size_t index) {
    float start = 0.0f;
    // Bounded by the list as well, so an index past the end gives the sum of all items. After
    // items of 2.0 and 3.5 s, the item at index 2 starts at 5.5.
    for (std::size_t i = 0; i < index && i < project.elements.size(); ++i)
        start += total_secs(project.elements[i]);
    return start > 0.0f ? start : 0.0f;  // NaN fails the test too
}

void closing_line(const Project& project, std::size_t index, std::string& out) {
    out.clear();
    // An index outside the list lasts 0.0 s instead of reading past the end.
    const float lasts = index < project.elements.size() ? total_secs(project.elements[index]) : 0;
    fmt::format_to(std::back_inserter(out), "Starts at {} and lasts {:.1f} s",
                   time_text(item_start_secs(project, index)), lasts);
}

}  // namespace tav
