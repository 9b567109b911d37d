#include "sound/loudness.h"

#include <charconv>
#include <string>
#include <system_error>

#include <fmt/format.h>

namespace tav {
namespace {

// The meter reports silence as its gate's level.
constexpr float meter_floor = -70.0f;

std::string_view skip_spaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

}  // namespace

std::optional<float> integrated_loudness(std::string_view log, std::string_view meter) {
    // "[ebur128@NAME @ 0x55d0...] Summary:" then "Integrated loudness:" and "I: -20.1 LUFS". The
    // last summary counts: ffmpeg sets its graph up twice, and the meter of the first, freed
    // unused, reports silence.
    const std::string tag = fmt::format("[ebur128@{} @ ", meter);
    std::size_t at = std::string_view::npos;
    for (std::size_t found = log.find(tag); found != std::string_view::npos;
         found = log.find(tag, found + 1)) {
        const std::size_t end = log.find(']', found);
        if (end != std::string_view::npos &&
            skip_spaces(log.substr(end + 1)).starts_with("Summary:"))
            at = found;
    }
    if (at == std::string_view::npos) return std::nullopt;
    constexpr std::string_view heading = "Integrated loudness:";
    at = log.find(heading, at);
    if (at == std::string_view::npos) return std::nullopt;
    std::string_view rest = skip_spaces(log.substr(at + heading.size()));
    if (!rest.starts_with("I:")) return std::nullopt;
    rest = skip_spaces(rest.substr(2));
    float value = 0.0f;
    const char* const end = rest.data() + rest.size();
    const std::from_chars_result read = std::from_chars(rest.data(), end, value);
    if (read.ec != std::errc() || !std::string_view(read.ptr, end).starts_with(" LUFS"))
        return std::nullopt;
    if (!(value > meter_floor)) return std::nullopt;
    return value;
}

}  // namespace tav
