#include "cards/card_render_plan_p.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include <fmt/core.h>

#include "base/saturate.h"

namespace tav {
namespace {

using nlohmann::json;

constexpr uint32_t narrowest_css = 64;
constexpr uint32_t widest_css = 4000;
constexpr double lowest_css = 8.0;
constexpr double tallest_css = 4000.0;
constexpr double unmeasured_css = 100.0;
constexpr float still_secs = 0.05f;
constexpr float settled_secs = 60.0f;

// The number under `key` of the answer, as a double; nothing when it isn't one (NaN included).
std::optional<double> number_member(const json& answer, const char* key) {
    if (!answer.is_object()) return std::nullopt;
    const auto found = answer.find(key);
    if (found == answer.end() || !found->is_number()) return std::nullopt;
    const double number = found->get<double>();
    if (std::isnan(number)) return std::nullopt;
    return number;
}

}  // namespace

uint32_t card_css_width(float width) {
    const auto rounded = saturate_cast<int64_t>(std::round(width));
    return static_cast<uint32_t>(std::clamp<int64_t>(rounded, narrowest_css, widest_css));
}

float card_scale(bool animate) {
    return animate ? 1.5f : 2.0f;
}

CardMeasure read_card_measure(const json& answer) {
    const double h = number_member(answer, "h").value_or(unmeasured_css);
    // Clamped as a double first: a double far beyond the float range has no float to become.
    const double secs = number_member(answer, "secs").value_or(0.0);
    return {.height = static_cast<uint32_t>(std::ceil(std::clamp(h, lowest_css, tallest_css))),
            .secs = static_cast<float>(std::clamp(secs, 0.0, double{longest_card_secs}))};
}

uint32_t card_frame_count(bool animate, float secs) {
    if (!animate || !(secs > still_secs)) return 1;
    const float frames = std::ceil(std::fmin(secs, longest_card_secs) * float{card_fps}) + 1.0f;
    return std::min(saturate_cast<uint32_t>(frames), most_card_frames);
}

uint32_t card_page_count(uint32_t processors, std::optional<uint64_t> available_memory) {
    uint64_t pages = processors;
    if (available_memory) pages = std::min(pages, *available_memory / memory_per_card_page);
    return static_cast<uint32_t>(std::max<uint64_t>(pages, 1));
}

float card_frame_time(uint32_t frame, uint32_t frame_count) {
    return frame_count == 1 ? settled_secs : static_cast<float>(frame) / float{card_fps};
}

std::string seek_expression(float seconds) {
    // Without a precision, to_chars gives the shortest digits that read back as the same float.
    char digits[64];
    const auto end =
        std::to_chars(digits, digits + sizeof digits, seconds, std::chars_format::fixed).ptr;
    return fmt::format("brenso.__seek({})", std::string_view(digits, end));
}

}  // namespace tav
