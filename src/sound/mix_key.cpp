#include "sound/mix_key.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>
#include <variant>

#include <fmt/format.h>

#include "platform/unicode.h"

namespace tav {
namespace {

constexpr float smallest_plain = 1e-4f;
constexpr float largest_plain = 1e16f;

std::string special_float_text(float value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-inf" : "inf";
}

// "(" + first + ", " + second + ")"
std::string pair_text(std::string_view first, std::string_view second) {
    return fmt::format("({}, {})", first, second);
}

template <class Item, class Write>
std::string list_text(std::span<const Item> items, Write write) {
    std::string text = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += ", ";
        text += write(items[i]);
    }
    return text + "]";
}

bool is_replacement_char(std::string_view bytes) {
    return bytes == "\xEF\xBF\xBD";
}

}  // namespace

std::string shortest_float_text(float value) {
    if (!std::isfinite(value)) return special_float_text(value);
    // The shortest digits that read back as the value, as d.ddde±x.
    char buffer[32];
    const std::to_chars_result written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view scientific(buffer, written.ptr);
    const std::size_t e = scientific.find('e');
    std::string_view mantissa = scientific.substr(0, e);
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());

    std::string text;
    if (mantissa.starts_with('-')) {
        text = "-";
        mantissa.remove_prefix(1);
    }
    std::string digits(mantissa.substr(0, 1));
    if (mantissa.size() > 2) digits += mantissa.substr(2);  // past "d."

    const float size = std::fabs(value);
    if (size != 0.0f && (size < smallest_plain || size >= largest_plain)) {
        text += digits.substr(0, 1);
        if (digits.size() > 1) text += "." + digits.substr(1);
        return text + fmt::format("e{}", exponent);
    }
    if (exponent < 0) {
        return text + "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    const auto whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        return text + digits + std::string(whole - digits.size(), '0') + ".0";
    }
    return text + digits.substr(0, whole) + "." + digits.substr(whole);
}

std::string two_decimals(float value) {
    if (!std::isfinite(value)) return special_float_text(value);
    return fmt::format("{:.2f}", value);
}

std::string quoted_text(std::string_view text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const TextChar c = char_at(text, at);
        const std::string_view bytes = text.substr(at, c.size);
        at += c.size;
        if (c.code == U'\uFFFD' && !is_replacement_char(bytes)) {
            for (const char byte : bytes)
                out += fmt::format("\\x{:02x}", static_cast<unsigned char>(byte));
            continue;
        }
        switch (c.code) {
            case U'\\':
                out += "\\\\";
                break;
            case U'"':
                out += "\\\"";
                break;
            case U'\t':
                out += "\\t";
                break;
            case U'\r':
                out += "\\r";
                break;
            case U'\n':
                out += "\\n";
                break;
            default:
                if (is_unicode_printable(c.code)) {
                    out += bytes;
                } else {
                    out += fmt::format("\\u{{{:x}}}", static_cast<uint32_t>(c.code));
                }
        }
    }
    return out + "\"";
}

std::string sound_cue_text(const SoundCue& cue) {
    struct Writer {
        std::string operator()(const Scribble& s) const {
            return fmt::format("Scribble {{ len: {}, kind: {} }}", shortest_float_text(s.len),
                               s.kind);
        }
        std::string operator()(const Whoosh& w) const {
            return fmt::format("Whoosh {{ len: {}, strength: {} }}", shortest_float_text(w.len),
                               shortest_float_text(w.strength));
        }
        std::string operator()(const Pop&) const { return "Pop"; }
        std::string operator()(const Clicks& c) const {
            return fmt::format("Clicks {{ len: {}, count: {} }}", shortest_float_text(c.len),
                               c.count);
        }
    };
    return std::visit(Writer{}, cue);
}

std::string mix_key(const MixSources& sources, std::optional<std::span<const TimedCue>> cues) {
    const std::string music =
        sources.music ? "Some(" + quoted_text(*sources.music) + ")" : std::string("None");
    const std::string clips =
        list_text(std::span<const VoiceClip>(sources.clips), [](const VoiceClip& clip) {
            return fmt::format("({}, {}, {})", shortest_float_text(clip.start),
                               shortest_float_text(clip.secs), quoted_text(clip.path));
        });
    const std::string cue_list = cues
                                     ? list_text(*cues,
                                                 [](const TimedCue& cue) {
                                                     return pair_text(shortest_float_text(cue.time),
                                                                      sound_cue_text(cue.cue));
                                                 })
                                     : std::string();
    return fmt::format("v4|{}|{}|{}|{}|{}|{}", two_decimals(sources.length), music,
                       two_decimals(sources.music_volume), clips, cue_list,
                       two_decimals(sources.sfx_volume));
}

}  // namespace tav
