#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tav {

// An item's effects: how it enters, what it does once drawn, and how it leaves. Each kind has one
// table below, a row per value in declaration order, holding what the program knows about a
// value apart from how it animates: its name in the file, the word agents use for it (and at most
// one further word accepted and never offered), the label people read, and the facts the sound
// cues, motion blur, camera, editor and hand read. Adding a value means adding its row here; the
// switches that animate it are compiled with -Werror=switch and name it.

enum class Reveal : uint8_t {
    Draw,
    Typewriter,
    WordByWord,
    Cascade,
    Fade,
    MoveIn,
    SlideDown,
    FromLeft,
    FromRight,
    ZoomIn,
    Pop,
    Spin,
    Wipe,
    Instant,
    Stages,
    FromAnchor,
    Glide,
    Carry,
};

enum class Emphasis : uint8_t { None, Pulse, Wiggle, Float, Underline, Circle, Highlight };

enum class Exit : uint8_t {
    Stay,
    FadeOut,
    ShrinkOut,
    SlideOut,
    SlideOutRight,
    SlideOutUp,
    SlideOutDown,
    SlideOutUpLeft,
    SlideOutUpRight,
    SlideOutDownLeft,
    SlideOutDownRight,
    SlideOutAngle,
    TowardAnchor,
    Erase,
};

// How an entrance brings its item on: drawn on in place, letters or words one after another,
// travelling in from elsewhere, growing from small, or fading in (or at once). Its sound follows.
enum class RevealFamily : uint8_t { Draw, Type, Slide, Pop, Fade };

// The items an entrance is offered for; elsewhere it plays as the nearest one that suits.
enum class RevealSuits : uint8_t { Any, Text, Pictures };

// How an exit takes its item off.
enum class ExitFamily : uint8_t { Stay, Fade, Shrink, Slide, Erase };

struct RevealEffect {
    Reveal value;
    std::string_view name;        // in the file
    std::string_view word;        // what agents send and are shown
    std::string_view alias = {};  // empty when none
    std::string_view label;       // what people read
    std::string_view icon;        // the glyph on the item's timeline block
    RevealFamily family;
    RevealSuits suits = RevealSuits::Any;
    bool moves = false;         // the item travels across the frame while it enters
    bool hand_draws = false;    // the hand draws it, pen at the tip of the line
    bool listed_first = false;  // offered to agents ahead of the others
};

struct EmphasisEffect {
    Emphasis value;
    std::string_view name;
    std::string_view word;
    std::string_view alias = {};
    std::string_view label;
    bool punches = false;  // the camera pushes in when it starts
    bool mark = false;     // a mark the hand draws around the item, with a scribble
};

struct ExitEffect {
    Exit value;
    std::string_view name;
    std::string_view word;
    std::string_view alias = {};
    std::string_view label;
    ExitFamily family;
};

inline constexpr RevealEffect REVEAL_EFFECTS[] = {
    {.value = Reveal::Draw,
     .name = "Draw",
     .word = "draw",
     .label = "Draw by hand",
     .icon = "✏",
     .family = RevealFamily::Draw,
     .hand_draws = true},
    {.value = Reveal::Typewriter,
     .name = "Typewriter",
     .word = "typewriter",
     .label = "Typewriter (letter by letter)",
     .icon = "⌨",
     .family = RevealFamily::Type,
     .suits = RevealSuits::Text},
    {.value = Reveal::WordByWord,
     .name = "WordByWord",
     .word = "word_by_word",
     .label = "Word by word",
     .icon = "⌨",
     .family = RevealFamily::Type,
     .suits = RevealSuits::Text},
    {.value = Reveal::Cascade,
     .name = "Cascade",
     .word = "cascade",
     .label = "Letters rise in",
     .icon = "⌨",
     .family = RevealFamily::Type,
     .suits = RevealSuits::Text},
    {.value = Reveal::Fade,
     .name = "Fade",
     .word = "fade",
     .label = "Fade in",
     .icon = "◐",
     .family = RevealFamily::Fade},
    {.value = Reveal::MoveIn,
     .name = "MoveIn",
     .word = "from_bottom",
     .alias = "slide_up",
     .label = "Slide in from the bottom",
     .icon = "⬆",
     .family = RevealFamily::Slide,
     .moves = true},
    {.value = Reveal::SlideDown,
     .name = "SlideDown",
     .word = "from_top",
     .alias = "slide_down",
     .label = "Slide in from the top",
     .icon = "⬆",
     .family = RevealFamily::Slide,
     .moves = true},
    {.value = Reveal::FromLeft,
     .name = "FromLeft",
     .word = "from_left",
     .label = "Slide in from the left",
     .icon = "⬆",
     .family = RevealFamily::Slide,
     .moves = true},
    {.value = Reveal::FromRight,
     .name = "FromRight",
     .word = "from_right",
     .label = "Slide in from the right",
     .icon = "⬆",
     .family = RevealFamily::Slide,
     .moves = true},
    {.value = Reveal::ZoomIn,
     .name = "ZoomIn",
     .word = "zoom_in",
     .label = "Zoom in",
     .icon = "✨",
     .family = RevealFamily::Pop},
    {.value = Reveal::Pop,
     .name = "Pop",
     .word = "pop",
     .label = "Pop (bouncy)",
     .icon = "✨",
     .family = RevealFamily::Pop},
    {.value = Reveal::Spin,
     .name = "Spin",
     .word = "spin",
     .label = "Spin in",
     .icon = "✨",
     .family = RevealFamily::Pop,
     .moves = true},
    {.value = Reveal::Wipe,
     .name = "Wipe",
     .word = "wipe",
     .label = "Wipe across",
     .icon = "➡",
     .family = RevealFamily::Draw},
    {.value = Reveal::Instant,
     .name = "Instant",
     .word = "instant",
     .label = "Appear at once",
     .icon = "⚡",
     .family = RevealFamily::Fade},
    {.value = Reveal::Stages,
     .name = "Stages",
     .word = "stages",
     .label = "Paint in stages (one colour, sketch, grey, full colour)",
     .icon = "🎨",
     .family = RevealFamily::Draw,
     .suits = RevealSuits::Pictures,
     .hand_draws = true,
     .listed_first = true},
    {.value = Reveal::FromAnchor,
     .name = "FromAnchor",
     .word = "from_anchor",
     .label = "Slide in from the anchor side",
     .icon = "⬆",
     .family = RevealFamily::Slide,
     .moves = true,
     .listed_first = true},
    {.value = Reveal::Glide,
     .name = "Glide",
     .word = "glide",
     .label = "Glide from the last item like it",
     .icon = "↗",
     .family = RevealFamily::Slide,
     .moves = true},
    {.value = Reveal::Carry,
     .name = "Carry",
     .word = "carry",
     .label = "Carried in by the hand",
     .icon = "⬅",
     .family = RevealFamily::Slide,
     .moves = true},
};

inline constexpr EmphasisEffect EMPHASIS_EFFECTS[] = {
    {.value = Emphasis::None, .name = "None", .word = "none", .label = "None"},
    {.value = Emphasis::Pulse, .name = "Pulse", .word = "pulse", .label = "Pulse", .punches = true},
    {.value = Emphasis::Wiggle, .name = "Wiggle", .word = "wiggle", .label = "Wiggle"},
    {.value = Emphasis::Float, .name = "Float", .word = "float", .label = "Gentle float"},
    {.value = Emphasis::Underline,
     .name = "Underline",
     .word = "underline",
     .label = "Hand-drawn underline",
     .punches = true,
     .mark = true},
    {.value = Emphasis::Circle,
     .name = "Circle",
     .word = "circle",
     .label = "Hand-drawn circle",
     .punches = true,
     .mark = true},
    {.value = Emphasis::Highlight,
     .name = "Highlight",
     .word = "highlight",
     .label = "Marker highlight",
     .punches = true},
};

inline constexpr ExitEffect EXIT_EFFECTS[] = {
    {.value = Exit::Stay,
     .name = "Stay",
     .word = "stay",
     .label = "Stay on the board",
     .family = ExitFamily::Stay},
    {.value = Exit::FadeOut,
     .name = "FadeOut",
     .word = "fade_out",
     .label = "Fade out",
     .family = ExitFamily::Fade},
    {.value = Exit::ShrinkOut,
     .name = "ShrinkOut",
     .word = "shrink_out",
     .label = "Shrink away",
     .family = ExitFamily::Shrink},
    {.value = Exit::SlideOut,
     .name = "SlideOut",
     .word = "slide_out_left",
     .alias = "slide_out",
     .label = "Slide out to the left",
     .family = ExitFamily::Slide},
    {.value = Exit::SlideOutRight,
     .name = "SlideOutRight",
     .word = "slide_out_right",
     .label = "Slide out to the right",
     .family = ExitFamily::Slide},
    {.value = Exit::SlideOutUp,
     .name = "SlideOutUp",
     .word = "slide_out_up",
     .label = "Slide out to the top",
     .family = ExitFamily::Slide},
    {.value = Exit::SlideOutDown,
     .name = "SlideOutDown",
     .word = "slide_out_down",
     .label = "Slide out to the bottom",
     .family = ExitFamily::Slide},
    {.value = Exit::SlideOutUpLeft,
     .name = "SlideOutUpLeft",
     .word = "slide_out_up_left",
     .label = "Slide out to the top left",
     .family = ExitFamily::Slide},
    {.value = Exit::SlideOutUpRight,
     .name = "SlideOutUpRight",
     .word = "slide_out_up_right",
     .label = "Slide out to the top right",
     .family = ExitFamily::Slide},
    {.value = Exit::SlideOutDownLeft,
     .name = "SlideOutDownLeft",
     .word = "slide_out_down_left",
     .label = "Slide out to the bottom left",
     .family = ExitFamily::Slide},
    {.value = Exit::SlideOutDownRight,
     .name = "SlideOutDownRight",
     .word = "slide_out_down_right",
     .label = "Slide out to the bottom right",
     .family = ExitFamily::Slide},
    {.value = Exit::SlideOutAngle,
     .name = "SlideOutAngle",
     .word = "slide_out_angle",
     .label = "Slide out at any angle",
     .family = ExitFamily::Slide},
    {.value = Exit::TowardAnchor,
     .name = "TowardAnchor",
     .word = "toward_anchor",
     .label = "Slide out toward the anchor side",
     .family = ExitFamily::Slide},
    {.value = Exit::Erase,
     .name = "Erase",
     .word = "erase",
     .label = "Wipe away",
     .family = ExitFamily::Erase},
};

// Whether row i of `rows` describes value i, so a table can be indexed by its enum.
template <class Row, std::size_t N>
constexpr bool rows_in_declaration_order(const Row (&rows)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(rows[i].value) != i) return false;
    }
    return true;
}

static_assert(rows_in_declaration_order(REVEAL_EFFECTS));
static_assert(rows_in_declaration_order(EMPHASIS_EFFECTS));
static_assert(rows_in_declaration_order(EXIT_EFFECTS));

// The row of a value.
constexpr const RevealEffect& effect(Reveal value) {
    return REVEAL_EFFECTS[static_cast<std::size_t>(value)];
}
constexpr const EmphasisEffect& effect(Emphasis value) {
    return EMPHASIS_EFFECTS[static_cast<std::size_t>(value)];
}
constexpr const ExitEffect& effect(Exit value) {
    return EXIT_EFFECTS[static_cast<std::size_t>(value)];
}

}  // namespace tav
