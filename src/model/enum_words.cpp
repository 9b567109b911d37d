/*
 * Holds the tables that tie each enum value to its word and label, and the lists of anchors,
 * fonts, board colours, snippets and templates. The reveal, emphasis and exit tables are derived
 * from the effect rows, while the other enum tables are written out by hand. enum_words<E>() hands
 * out a table by enum type, and the parse, list and option functions pass their enum type to
 * shared templates. Lookups by name, for anchors and board presets, normalise case first and then
 * take the first matching row. The tables are constant, so the functions share no changing state.
 */
#include "model/enum_words.h"

#include <algorithm>

#include "platform/unicode.h"

namespace tav {

namespace {

// The words of an effect table: entrances listed first ahead of the rest, each part in the
// table's order.
template <class E, class Row, std::size_t N>
constexpr std::array<EnumWord<E>, N> effect_words(const Row (&rows)[N]) {
    // The result is ordered for display, so unlike the effect tables it must not be indexed by
    // enum value. For Reveal, Stages and FromAnchor take places 0 and 1, Draw moves to 2, and
    // Glide stays at 16.
    std::array<EnumWord<E>, N> words{};
    std::size_t k = 0;
    // The first pass takes the rows marked listed_first and the second the rest. A row matches
    // exactly one pass, so k ends at N and never runs past the array.
    for (const bool first : {true, false}) {
        for (const Row& row : rows) {
            bool listed_first = false;
            // Only the reveal rows have this member. The check lets the emphasis and exit rows
            // compile without it; they all wait for the second pass and keep their table's order.
            if constexpr (requires { row.listed_first; }) listed_first = row.listed_first;
            if (listed_first == first) words[k++] = {row.value, row.word, row.alias, row.label};
        }
    }
    return words;
}

}  // namespace

// The array's length comes from the enum and the function's from the rows, so an effect table with
// a row too few or too many does not compile.
const std::array<EnumWord<Reveal>, enum_count<Reveal>> REVEAL_WORDS =
    effect_words<Reveal>(REVEAL_EFFECTS);
const std::array<EnumWord<Emphasis>, enum_count<Emphasis>> EMPHASIS_WORDS =
    effect_words<Emphasis>(EMPHASIS_EFFECTS);
const std::array<EnumWord<Exit>, enum_count<Exit>> EXIT_WORDS = effect_words<Exit>(EXIT_EFFECTS);

// In the tables written by hand from here on, too many rows fail to compile, but the language
// accepts too few and fills the remainder with default rows. Add the row together with the enum
// value.
const std::array<EnumWord<Pen>, enum_count<Pen>> PEN_WORDS{{
    {Pen::Marker, "marker", "", "Marker"},
    {Pen::Pencil, "pencil", "", "Pencil"},
    {Pen::Chalk, "chalk", "", "Chalk"},
    {Pen::BrushPen, "brush_pen", "", "Brush pen"},
    {Pen::None, "none", "", "No hand"},
}};

const std::array<EnumWord<CameraStyle>, enum_count<CameraStyle>> CAMERA_STYLE_WORDS{{
    {CameraStyle::Swoop, "swoop", "", "Cinematic swoop (pull back, push in)"},
    {CameraStyle::Smooth, "smooth", "", "Smooth glide"},
    {CameraStyle::Cut, "cut", "", "Quick cut"},
}};

const std::array<EnumWord<Motion>, enum_count<Motion>> MOTION_WORDS{{
    {Motion::Calm, "calm", "", "Calm (smooth stops)"},
    {Motion::Lively, "lively", "", "Lively (things settle with a little spring)"},
    {Motion::Bouncy, "bouncy", "", "Bouncy (playful overshoot)"},
}};

// The words differ from the enum names here: Asset is `gallery`, Realistic is `shaded` and Photo
// is `custom`. Cartoon keeps its row although hand_look_options() takes it out of the choices.
const std::array<EnumWord<HandLook>, enum_count<HandLook>> HAND_LOOK_WORDS{{
    {HandLook::Classic, "classic", "", "Classic hand"},
    {HandLook::Asset, "gallery", "", "Gallery hand"},
    {HandLook::Realistic, "shaded", "", "Shaded hand"},
    {HandLook::Cartoon, "cartoon", "", "Classic hand (old name)"},
    {HandLook::Photo, "custom", "", "My own hand (picture, SVG or Lottie)"},
}};

const std::array<EnumWord<Sleeve>, enum_count<Sleeve>> SLEEVE_WORDS{{
    {Sleeve::BlueShirt, "blue_shirt", "", "Blue shirt"},
    {Sleeve::WhiteShirt, "white_shirt", "", "White shirt"},
    {Sleeve::Suit, "suit", "", "Suit jacket"},
    {Sleeve::Hoodie, "hoodie", "", "Hoodie"},
    {Sleeve::BareArm, "bare_arm", "", "Bare arm"},
}};

const std::array<EnumWord<VoicePacing>, enum_count<VoicePacing>> VOICE_PACING_WORDS{{
    {VoicePacing::Flow, "flow", "", "Voice flows over the next items (natural)"},
    {VoicePacing::Wait, "wait", "", "Each item waits for its voice to finish"},
}};

// Words need to be unique only within one enum: `chalk` is also a pen, and `pop` is both an
// entrance and a caption style. The enum type given to the lookup keeps them apart.
const std::array<EnumWord<Texture>, enum_count<Texture>> TEXTURE_WORDS{{
    {Texture::Paper, "paper", "", "Subtle paper grain"},
    {Texture::Clean, "clean", "", "Clean"},
    {Texture::Chalk, "chalk", "", "Chalk dust"},
}};

const std::array<EnumWord<CaptionStyle>, enum_count<CaptionStyle>> CAPTION_STYLE_WORDS{{
    {CaptionStyle::Auto, "auto", "",
     "Best for the shape (pop-up words for phones, karaoke for wide)"},
    {CaptionStyle::Karaoke, "karaoke", "", "Karaoke (the spoken word lights up)"},
    {CaptionStyle::Pop, "pop", "", "Pop-up words (each word pops in as it's said)"},
    {CaptionStyle::Keywords, "keywords", "",
     "Big keywords (the important words larger, in colour)"},
}};

// Defines one specialisation per enum. The span points into a table at namespace scope, so callers
// may keep it for as long as the program runs.
#define TAV_ENUM_WORDS(E, TABLE)                   \
    template <>                                    \
    std::span<const EnumWord<E>> enum_words<E>() { \
        return TABLE;                              \
    }

TAV_ENUM_WORDS(Reveal, REVEAL_WORDS)
TAV_ENUM_WORDS(Emphasis, EMPHASIS_WORDS)
TAV_ENUM_WORDS(Exit, EXIT_WORDS)
TAV_ENUM_WORDS(Pen, PEN_WORDS)
TAV_ENUM_WORDS(CameraStyle, CAMERA_STYLE_WORDS)
TAV_ENUM_WORDS(Motion, MOTION_WORDS)
TAV_ENUM_WORDS(HandLook, HAND_LOOK_WORDS)
TAV_ENUM_WORDS(Sleeve, SLEEVE_WORDS)
TAV_ENUM_WORDS(VoicePacing, VOICE_PACING_WORDS)
TAV_ENUM_WORDS(Texture, TEXTURE_WORDS)
TAV_ENUM_WORDS(CaptionStyle, CAPTION_STYLE_WORDS)

#undef TAV_ENUM_WORDS

std::optional<Reveal> parse_reveal_word(std::string_view word) {
    // The template argument alone selects the enum, here and in the parsers below, so it has to
    // agree with the return type.
    return enum_from_word<Reveal>(word);
}
std::optional<Emphasis> parse_emphasis_word(std::string_view word) {
    return enum_from_word<Emphasis>(word);
}
std::optional<Exit> parse_exit_word(std::string_view word) {
    return enum_from_word<Exit>(word);
}
std::optional<Pen> parse_pen_word(std::string_view word) {
    return enum_from_word<Pen>(word);
}
std::optional<CameraStyle> parse_camera_style_word(std::string_view word) {
    return enum_from_word<CameraStyle>(word);
}
std::optional<Motion> parse_motion_word(std::string_view word) {
    return enum_from_word<Motion>(word);
}
std::optional<HandLook> parse_hand_look_word(std::string_view word) {
    return enum_from_word<HandLook>(word);
}
std::optional<Sleeve> parse_sleeve_word(std::string_view word) {
    return enum_from_word<Sleeve>(word);
}
std::optional<VoicePacing> parse_voice_pacing_word(std::string_view word) {
    return enum_from_word<VoicePacing>(word);
}
std::optional<Texture> parse_texture_word(std::string_view word) {
    return enum_from_word<Texture>(word);
}
std::optional<CaptionStyle> parse_caption_style_word(std::string_view word) {
    return enum_from_word<CaptionStyle>(word);
}

std::vector<std::string> reveal_words() {
    return enum_word_list<Reveal>();
}
std::vector<std::string> emphasis_words() {
    return enum_word_list<Emphasis>();
}
std::vector<std::string> exit_words() {
    return enum_word_list<Exit>();
}
std::vector<std::string> pen_words() {
    return enum_word_list<Pen>();
}
std::vector<std::string> camera_style_words() {
    return enum_word_list<CameraStyle>();
}
std::vector<std::string> motion_words() {
    return enum_word_list<Motion>();
}
std::vector<std::string> hand_look_words() {
    // Passes the list on unfiltered, unlike hand_look_options().
    return enum_word_list<HandLook>();
}
std::vector<std::string> sleeve_words() {
    return enum_word_list<Sleeve>();
}
std::vector<std::string> voice_pacing_words() {
    return enum_word_list<VoicePacing>();
}
std::vector<std::string> texture_words() {
    return enum_word_list<Texture>();
}
std::vector<std::string> caption_style_words() {
    return enum_word_list<CaptionStyle>();
}

std::vector<WordOption> reveal_options() {
    return enum_options<Reveal>();
}
std::vector<WordOption> emphasis_options() {
    return enum_options<Emphasis>();
}
std::vector<WordOption> exit_options() {
    return enum_options<Exit>();
}

std::vector<WordOption> hand_look_options() {
    std::vector<WordOption> options = enum_options<HandLook>();
    // Matches by the agent word rather than by position, so reordering the table does not change
    // which option is dropped. The others keep their order.
    std::erase_if(options, [](const WordOption& option) {
        return option.key == agent_word(HandLook::Cartoon);
    });
    return options;
}

// Points are shares of the width and height, with y growing downwards: `bottom` is {0.5, 1}. Names
// must be lower case with underscores and the spelling `center`, because anchor_point() brings its
// input to that form before an exact comparison.
const std::array<AnchorName, 9> ANCHOR_NAMES{{
    {"top_left", {0.0f, 0.0f}},
    {"top", {0.5f, 0.0f}},
    {"top_right", {1.0f, 0.0f}},
    {"left", {0.0f, 0.5f}},
    {"center", {0.5f, 0.5f}},
    {"right", {1.0f, 0.5f}},
    {"bottom_left", {0.0f, 1.0f}},
    {"bottom", {0.5f, 1.0f}},
    {"bottom_right", {1.0f, 1.0f}},
}};

// `Top-Left` becomes `top_left` and gives {0, 0}; `Centre` becomes `center` and gives {0.5, 0.5}.
// Text that equals no name after this, such as `top_centre` or an empty string, gives nullopt.
std::optional<Vec2> anchor_point(std::string_view text) {
    std::string name = to_lower(trim(text));
    std::ranges::replace(name, ' ', '_');
    std::ranges::replace(name, '-', '_');
    static constexpr std::string_view british = "centre";
    // Both spellings have six letters, so the search resumes just behind the replaced text and the
    // loop ends once no further match is found.
    for (std::size_t at = name.find(british); at != std::string::npos;
         at = name.find(british, at + british.size())) {
        name.replace(at, british.size(), "center");
    }
    for (const AnchorName& row : ANCHOR_NAMES) {
        if (row.name == name) return row.point;
    }
    return std::nullopt;
}

// The rows of one category stand together. A new font needs the array length raised as well, or
// the list no longer compiles.
const std::array<RecommendedFont, 55> RECOMMENDED_FONTS{{
    {"Caveat", "Handwriting"},
    {"Patrick Hand", "Handwriting"},
    {"Permanent Marker", "Handwriting"},
    {"Kalam", "Handwriting"},
    {"Gloria Hallelujah", "Handwriting"},
    {"Indie Flower", "Handwriting"},
    {"Shadows Into Light", "Handwriting"},
    {"Architects Daughter", "Handwriting"},
    {"Amatic SC", "Handwriting"},
    {"Rock Salt", "Handwriting"},
    {"Covered By Your Grace", "Handwriting"},
    {"Reenie Beanie", "Handwriting"},
    {"Just Another Hand", "Handwriting"},
    {"Coming Soon", "Handwriting"},
    {"Nanum Pen Script", "Handwriting"},
    {"Sedgwick Ave", "Handwriting"},
    {"Dancing Script", "Script"},
    {"Pacifico", "Script"},
    {"Satisfy", "Script"},
    {"Great Vibes", "Script"},
    {"Sacramento", "Script"},
    {"Kaushan Script", "Script"},
    {"Lobster", "Display"},
    {"Bebas Neue", "Display"},
    {"Anton", "Display"},
    {"Righteous", "Display"},
    {"Abril Fatface", "Display"},
    {"Bangers", "Display"},
    {"Luckiest Guy", "Display"},
    {"Fredoka", "Display"},
    {"Baloo 2", "Display"},
    {"Orbitron", "Display"},
    {"Press Start 2P", "Display"},
    {"Cinzel", "Display"},
    {"Special Elite", "Display"},
    {"Poppins", "Sans serif"},
    {"Montserrat", "Sans serif"},
    {"Inter", "Sans serif"},
    {"Roboto", "Sans serif"},
    {"Open Sans", "Sans serif"},
    {"Lato", "Sans serif"},
    {"Nunito", "Sans serif"},
    {"Quicksand", "Sans serif"},
    {"Raleway", "Sans serif"},
    {"Oswald", "Sans serif"},
    {"Space Grotesk", "Sans serif"},
    {"Comfortaa", "Sans serif"},
    {"Work Sans", "Sans serif"},
    {"Playfair Display", "Serif"},
    {"Merriweather", "Serif"},
    {"Lora", "Serif"},
    {"DM Serif Display", "Serif"},
    {"Courier Prime", "Monospace"},
    {"Space Mono", "Monospace"},
    {"JetBrains Mono", "Monospace"},
}};

// Names are looked up without regard to ASCII case and the first match wins, so two presets must
// differ in more than case.
const std::array<BoardPreset, 5> BOARD_PRESETS{{
    {"Whiteboard", {255, 255, 255}},
    {"Paper", {250, 244, 228}},
    {"Chalkboard", {38, 66, 52}},
    {"Blackboard", {32, 34, 38}},
    {"Blueprint", {28, 70, 130}},
}};

namespace {

// Changes only A to Z, whatever the locale; the bytes of multi-byte UTF-8 characters pass through
// untouched.
char ascii_lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Texts of different length are never equal, and nothing is trimmed: `PAPER` matches `Paper`, but
// `Paper` with a trailing space does not.
bool same_ignoring_ascii_case(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b,
                              [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

std::vector<std::string> texts_of(std::span<const std::string_view> words) {
    // The braces pick the vector's iterator-pair constructor, which builds an owned string from
    // each view.
    return {words.begin(), words.end()};
}

}  // namespace

// The pointer leads into the constant table: the caller must not free it, and must check for null
// when the name is unknown.
const BoardPreset* board_preset_named(std::string_view name) {
    for (const BoardPreset& preset : BOARD_PRESETS) {
        if (same_ignoring_ascii_case(preset.name, name)) return &preset;
    }
    return nullptr;
}

std::vector<std::string> board_style_names() {
    std::vector<std::string> names;
    names.reserve(BOARD_PRESETS.size());
    for (const BoardPreset& preset : BOARD_PRESETS)
        names.emplace_back(preset.name);
    return names;
}

const std::array<std::string_view, 19> SNIPPET_KEYS{
    "hook_question", "promise",      "big_number", "definition",     "points",
    "flow",          "before_after", "myth_fact",  "mistake",        "character",
    "turning_point", "steps",        "compare",    "chart",          "timeline",
    "quote",         "recap",        "takeaway",   "call_to_action",
};

// `compare` is also a snippet key, so a key by itself does not tell which of the two lists it came
// from.
const std::array<std::string_view, 12> TEMPLATE_KEYS{
    "explain",        "tips",       "myth",  "problem_solution", "how_to",  "one_number",
    "doing_it_wrong", "case_study", "story", "compare",          "history", "data",
};

std::vector<std::string> snippet_keys() {
    return texts_of(SNIPPET_KEYS);
}

std::vector<std::string> template_keys() {
    return texts_of(TEMPLATE_KEYS);
}

}  // namespace tav
