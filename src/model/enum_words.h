#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.h"
#include "model/enums.h"
#include "model/project.h"

namespace tav {

// The words of the document's enums: what agents send and are shown, and the labels people read
// (the agent tools, item summaries, listings, the production review and the editor all read these
// tables; each word and label is written here once). The file's own value names are in enums.h.
//
// Every word is compared byte for byte: letter case counts and nothing is trimmed, so "Lively"
// and " lively" name nothing. Anchor names (below) and shape words (shape_word.h) are the ones
// that are normalised first.

// One value of an enum: the word agents use for it, at most one further word accepted for it and
// never offered, and the label shown to people.
template <class E>
struct EnumWord {
    E value;
    std::string_view word;
    std::string_view alias;  // empty when the value has none
    std::string_view label;
};

// One table per enum, one row per value. The effects' three are made from their tables in
// effects.h; the rows of Reveal are in the order agents are shown them (those listed first, then
// the rest in the enum's order). Every other table is in the enum's own order.
extern const std::array<EnumWord<Reveal>, enum_count<Reveal>> REVEAL_WORDS;
extern const std::array<EnumWord<Emphasis>, enum_count<Emphasis>> EMPHASIS_WORDS;
extern const std::array<EnumWord<Exit>, enum_count<Exit>> EXIT_WORDS;
extern const std::array<EnumWord<Pen>, enum_count<Pen>> PEN_WORDS;
extern const std::array<EnumWord<CameraStyle>, enum_count<CameraStyle>> CAMERA_STYLE_WORDS;
extern const std::array<EnumWord<Motion>, enum_count<Motion>> MOTION_WORDS;
extern const std::array<EnumWord<HandLook>, enum_count<HandLook>> HAND_LOOK_WORDS;
extern const std::array<EnumWord<Sleeve>, enum_count<Sleeve>> SLEEVE_WORDS;
extern const std::array<EnumWord<VoicePacing>, enum_count<VoicePacing>> VOICE_PACING_WORDS;
extern const std::array<EnumWord<Texture>, enum_count<Texture>> TEXTURE_WORDS;
extern const std::array<EnumWord<CaptionStyle>, enum_count<CaptionStyle>> CAPTION_STYLE_WORDS;

// The table of an enum (one of the eleven above).
template <class E>
std::span<const EnumWord<E>> enum_words();

template <>
std::span<const EnumWord<Reveal>> enum_words<Reveal>();
template <>
std::span<const EnumWord<Emphasis>> enum_words<Emphasis>();
template <>
std::span<const EnumWord<Exit>> enum_words<Exit>();
template <>
std::span<const EnumWord<Pen>> enum_words<Pen>();
template <>
std::span<const EnumWord<CameraStyle>> enum_words<CameraStyle>();
template <>
std::span<const EnumWord<Motion>> enum_words<Motion>();
template <>
std::span<const EnumWord<HandLook>> enum_words<HandLook>();
template <>
std::span<const EnumWord<Sleeve>> enum_words<Sleeve>();
template <>
std::span<const EnumWord<VoicePacing>> enum_words<VoicePacing>();
template <>
std::span<const EnumWord<Texture>> enum_words<Texture>();
template <>
std::span<const EnumWord<CaptionStyle>> enum_words<CaptionStyle>();

// The row of a value; every value has one.
template <class E>
const EnumWord<E>& enum_word_row(E value) {
    for (const EnumWord<E>& row : enum_words<E>()) {
        if (row.value == value) return row;
    }
    return enum_words<E>().front();  // not reached: the tables' test checks every value
}

// The agent word of a value ("word_by_word", "gallery").
template <class E>
std::string_view agent_word(E value) {
    return enum_word_row(value).word;
}

// The label of a value shown to people ("Word by word", "Gallery hand").
template <class E>
std::string_view enum_label(E value) {
    return enum_word_row(value).label;
}

// The value whose word or alias is exactly `word`, or none.
template <class E>
std::optional<E> enum_from_word(std::string_view word) {
    for (const EnumWord<E>& row : enum_words<E>()) {
        if (row.word == word || (!row.alias.empty() && row.alias == word)) return row.value;
    }
    return std::nullopt;
}

// The words of a table in its row order (aliases left out), as a new list.
template <class E>
std::vector<std::string> enum_word_list() {
    std::vector<std::string> words;
    words.reserve(enum_words<E>().size());
    for (const EnumWord<E>& row : enum_words<E>())
        words.emplace_back(row.word);
    return words;
}

// Every word enum_from_word takes: the table's words in row order, then its aliases.
template <class E>
std::vector<std::string> enum_taken_words() {
    std::vector<std::string> words = enum_word_list<E>();
    for (const EnumWord<E>& row : enum_words<E>()) {
        if (!row.alias.empty()) words.emplace_back(row.alias);
    }
    return words;
}

// The item words read by the common item properties: "slide_up" and "slide_down" name
// from_bottom and from_top, "slide_out" names slide_out_left.
std::optional<Reveal> parse_reveal_word(std::string_view word);
std::optional<Emphasis> parse_emphasis_word(std::string_view word);
std::optional<Exit> parse_exit_word(std::string_view word);

// The eight parsers of the scene words.
std::optional<Pen> parse_pen_word(std::string_view word);
std::optional<CameraStyle> parse_camera_style_word(std::string_view word);
std::optional<Motion> parse_motion_word(std::string_view word);
std::optional<HandLook> parse_hand_look_word(std::string_view word);  // "cartoon" too
std::optional<Sleeve> parse_sleeve_word(std::string_view word);
std::optional<VoicePacing> parse_voice_pacing_word(std::string_view word);
std::optional<Texture> parse_texture_word(std::string_view word);
std::optional<CaptionStyle> parse_caption_style_word(std::string_view word);

// The word lists, each a new list in table order.
std::vector<std::string> reveal_words();  // the 18 of the schema, stages first
std::vector<std::string> emphasis_words();
std::vector<std::string> exit_words();
std::vector<std::string> pen_words();
std::vector<std::string> camera_style_words();
std::vector<std::string> motion_words();
std::vector<std::string> hand_look_words();  // all five, cartoon included
std::vector<std::string> sleeve_words();
std::vector<std::string> voice_pacing_words();
std::vector<std::string> texture_words();
std::vector<std::string> caption_style_words();

// One choice as an agent is shown it: the agent word and the label.
struct WordOption {
    std::string_view key;
    std::string_view label;
    friend bool operator==(const WordOption&, const WordOption&) = default;
};

// The options of an enum, one per row in table order.
template <class E>
std::vector<WordOption> enum_options() {
    std::vector<WordOption> options;
    options.reserve(enum_words<E>().size());
    for (const EnumWord<E>& row : enum_words<E>())
        options.push_back({row.word, row.label});
    return options;
}

std::vector<WordOption> reveal_options();
std::vector<WordOption> emphasis_options();
std::vector<WordOption> exit_options();

// The hand looks offered to agents: classic, gallery, shaded and custom (cartoon, the old name of
// the classic hand, is accepted but not offered).
std::vector<WordOption> hand_look_options();

// The anchor names: a point of an item's box, 0 the left or top edge, 1 the right or bottom edge.
struct AnchorName {
    std::string_view name;
    Vec2 point;
};
extern const std::array<AnchorName, 9> ANCHOR_NAMES;

// The point of an anchor name given as a person may write it: trimmed of white space, lower-cased,
// spaces and hyphens read as "_" and "centre" as "center" ("Top Left", " top-left ", "CENTRE").
// None when the result is not one of the nine names.
std::optional<Vec2> anchor_point(std::string_view text);

// A web-font family that reads well in videos, with its group ("Handwriting", "Script",
// "Display", "Sans serif", "Serif", "Monospace").
struct RecommendedFont {
    std::string_view family;
    std::string_view style;
};
extern const std::array<RecommendedFont, 55> RECOMMENDED_FONTS;

// A board colour with its name, as the background choices show them.
struct BoardPreset {
    std::string_view name;
    Rgb color;
};
extern const std::array<BoardPreset, 5> BOARD_PRESETS;

// The preset whose name equals `name` when ASCII letters are compared without regard to case,
// or null ("#paper" is none).
const BoardPreset* board_preset_named(std::string_view name);

// The five preset names in table order: Whiteboard, Paper, Chalkboard, Blackboard, Blueprint.
std::vector<std::string> board_style_names();

// The keys of the 19 snippets and of the 12 video templates, in their tables' order: fixed lists
// that the templates and direction tables are checked against.
extern const std::array<std::string_view, 19> SNIPPET_KEYS;
extern const std::array<std::string_view, 12> TEMPLATE_KEYS;
std::vector<std::string> snippet_keys();
std::vector<std::string> template_keys();

}  // namespace tav
