/*
 * Builds the text that identifies a soundtrack, from its length, music, volumes, voice clips and
 * effect cues. mix_key joins these fields with bars, writing paths through quoted_text and cues
 * through sound_cue_text, so that equal inputs give equal text. The text is hashed into a file
 * name, so even a change of spacing or number format here makes existing cached mixes unreachable.
 */
#include "sound/mix_key.h"

#include <cmath>
#include <variant>

#include <fmt/format.h>

#include "platform/unicode.h"
#include "sound/float_text.h"

namespace tav {
namespace {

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

// Walks the text one decoded character at a time, copying printable ones as their original bytes.
// Escaping the backslash keeps a literal \n typed in a path apart from a real newline, which would
// otherwise read the same.
std::string quoted_text(std::string_view text) {
    std::string out = "\"";
    for (std::size_t at = 0; at < text.size();) {
        const TextChar c = char_at(text, at);
        const std::string_view bytes = text.substr(at, c.size);
        at += c.size;
        // A real U+FFFD is spelled EF BF BD and goes on to the switch; the same code from other
        // bytes stands for invalid UTF-8, whose bytes are written out, 0xFF as \xff.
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
    // The visitor needs an overload for every kind of cue, so a new kind without one does not
    // compile.
    return std::visit(Writer{}, cue);
}

// The music level and the effects file are left out of the key, as they are filled in only while a
// mix is made; the music volume and the cues stand for them.
std::string mix_key(const MixSources& sources, std::optional<std::span<const TimedCue>> cues) {
    // The quotes and the wrapper keep a file named None apart from having no music.
    const std::string music =
        sources.music ? "Some(" + quoted_text(*sources.music) + ")" : std::string("None");
    const std::string clips =
        list_text(std::span<const VoiceClip>(sources.clips), [](const VoiceClip& clip) {
            return fmt::format("({}, {}, {})", shortest_float_text(clip.start),
                               shortest_float_text(clip.secs), quoted_text(clip.path));
        });
    // No cues at all gives an empty field, while an empty list gives "[]", so the two have
    // different keys.
    const std::string cue_list = cues
                                     ? list_text(*cues,
                                                 [](const TimedCue& cue) {
                                                     return pair_text(shortest_float_text(cue.time),
                                                                      sound_cue_text(cue.cue));
                                                 })
                                     : std::string();
    // Rounding makes close values share a key: volumes 0.601 and 0.604 both read "0.60".
    return fmt::format("v5|{}|{}|{}|{}|{}|{}", two_decimals(sources.length), music,
                       two_decimals(sources.music_volume), clips, cue_list,
                       two_decimals(sources.sfx_volume));
}

}  // namespace tav
