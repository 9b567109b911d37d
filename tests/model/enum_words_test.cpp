/*
 * Checks the tables that tie enum values to the words agents use and the labels people read, along
 * with the parsers, word lists and option lists for them. A template helper walks each enum's
 * table and tests it against the lookups in both directions, so a row that disagrees with a lookup
 * fails. The remaining tests pin exact words and their order, and how strictly each kind of text
 * is matched. Fonts, board presets, and snippet and template keys are pinned in the same way. The
 * tests share no state and can run in any order.
 */
#include "model/enum_words.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace tav {
namespace {

using Words = std::vector<std::string>;

// Every value has exactly one row; no word or alias names two values; every word is the agent
// form (lower case with underscores) and every label is filled in.
template <class E>
void expect_one_row_per_value() {
    // The name of the enum's zero value marks which instantiation failed, since every enum runs
    // through the same lines.
    SCOPED_TRACE(std::string(enum_name(E{})));
    const auto rows = enum_words<E>();
    // An equal count, together with the check for repeated values below, means no value is left
    // without a row. A mismatch ends this helper only; the calling test goes on to the next enum.
    ASSERT_EQ(rows.size(), enum_count<E>);
    std::set<std::size_t> values;
    // Words and aliases share one set, so an alias that equals another row's word, or its own,
    // fails as well.
    std::set<std::string_view> words;
    for (const EnumWord<E>& row : rows) {
        EXPECT_TRUE(values.insert(static_cast<std::size_t>(row.value)).second) << row.word;
        EXPECT_TRUE(words.insert(row.word).second) << row.word;
        // An empty alias means the row has none; inserting it would make the second such row look
        // like a duplicate.
        if (!row.alias.empty()) {
            EXPECT_TRUE(words.insert(row.alias).second) << row.alias;
        }
        EXPECT_FALSE(row.label.empty()) << row.word;
        // The search gives npos only when every character is a lower-case letter or an underscore,
        // so a digit, space or hyphen fails.
        EXPECT_EQ(row.word.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos);
        // The word must lead back to the row's value and the value to the same word, so both
        // lookups agree with the table.
        EXPECT_EQ(enum_from_word<E>(row.word), row.value);
        EXPECT_EQ(agent_word(row.value), row.word);
        EXPECT_EQ(enum_label(row.value), row.label);
    }
}

TEST(EnumWords, EveryTableHasOneRowPerValue) {
    expect_one_row_per_value<Reveal>();
    expect_one_row_per_value<Emphasis>();
    expect_one_row_per_value<Exit>();
    expect_one_row_per_value<Pen>();
    expect_one_row_per_value<CameraStyle>();
    expect_one_row_per_value<Motion>();
    expect_one_row_per_value<HandLook>();
    expect_one_row_per_value<Sleeve>();
    expect_one_row_per_value<VoicePacing>();
    expect_one_row_per_value<Texture>();
    expect_one_row_per_value<CaptionStyle>();
}

// The schema's order: the two picture reveals first, the two newest last.
TEST(EnumWords, ItemWordListsInSchemaOrder) {
    // This order is separate from the names in a project file, where `Draw` comes first and
    // `Stages` fifteenth. Comparing whole vectors catches a moved word as well as a missing or
    // misspelt one.
    EXPECT_EQ(reveal_words(),
              (Words{"stages", "from_anchor", "draw", "typewriter", "word_by_word", "cascade",
                     "fade", "from_bottom", "from_top", "from_left", "from_right", "zoom_in", "pop",
                     "spin", "wipe", "instant", "glide", "carry"}));
    EXPECT_EQ(emphasis_words(),
              (Words{"none", "pulse", "wiggle", "float", "underline", "circle", "highlight"}));
    EXPECT_EQ(exit_words(),
              (Words{"stay", "fade_out", "shrink_out", "slide_out_left", "slide_out_right",
                     "slide_out_up", "slide_out_down", "slide_out_up_left", "slide_out_up_right",
                     "slide_out_down_left", "slide_out_down_right", "slide_out_angle",
                     "toward_anchor", "erase"}));
}

// Board style names are the exception here: they are capitalised names, not lower-case agent
// words.
TEST(EnumWords, SceneWordLists) {
    EXPECT_EQ(pen_words(), (Words{"marker", "pencil", "chalk", "brush_pen", "none"}));
    EXPECT_EQ(camera_style_words(), (Words{"swoop", "smooth", "cut"}));
    EXPECT_EQ(motion_words(), (Words{"calm", "lively", "bouncy"}));
    EXPECT_EQ(hand_look_words(), (Words{"classic", "gallery", "shaded", "cartoon", "custom"}));
    EXPECT_EQ(sleeve_words(), (Words{"blue_shirt", "white_shirt", "suit", "hoodie", "bare_arm"}));
    EXPECT_EQ(voice_pacing_words(), (Words{"flow", "wait"}));
    EXPECT_EQ(texture_words(), (Words{"paper", "clean", "chalk"}));
    EXPECT_EQ(caption_style_words(), (Words{"auto", "karaoke", "pop", "keywords"}));
    EXPECT_EQ(board_style_names(),
              (Words{"Whiteboard", "Paper", "Chalkboard", "Blackboard", "Blueprint"}));
}

// The eight parsers match exactly: letter case counts, nothing is trimmed, no further aliases.
TEST(EnumWords, EightParsersMatchExactly) {
    struct Case {
        const char* word;
        std::optional<int> value;  // the enum value's position, none for no match
    };
    // The parser is a generic parameter because each one returns an optional of a different enum;
    // casting to int lets one table type serve them all.
    auto check = [](const char* parser, auto parse, std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            const auto got = parse(c.word);
            EXPECT_EQ(got.has_value(), c.value.has_value()) << parser << " '" << c.word << "'";
            // The check above does not stop the test on a mismatch, so both optionals are tested
            // again before they are read.
            if (got && c.value) {
                EXPECT_EQ(static_cast<int>(*got), *c.value) << parser << " '" << c.word << "'";
            }
        }
    };
    // Only the underscore joins the two parts: a space or nothing in its place gives no match.
    check("pen", parse_pen_word,
          {{"marker", 0},
           {"brush_pen", 3},
           {"none", 4},
           {"brush pen", {}},
           {"brushpen", {}},
           {"Marker", {}}});
    check("camera_style", parse_camera_style_word,
          {{"swoop", 0}, {"smooth", 1}, {"cut", 2}, {"Cut", {}}, {"swoop ", {}}});
    check("motion", parse_motion_word,
          {{"calm", 0},
           {"lively", 1},
           {"bouncy", 2},
           {"Lively", {}},
           {"LIVELY", {}},
           {"lively ", {}},
           {" lively", {}},
           {"", {}}});
    // The last three are lower-case forms of names used in project files, `Asset`, `Realistic` and
    // `Photo`; the agents' words for those positions are gallery, shaded and custom.
    check("hand_look", parse_hand_look_word,
          {{"classic", 0},
           {"gallery", 1},
           {"shaded", 2},
           {"cartoon", 3},
           {"custom", 4},
           {"asset", {}},
           {"realistic", {}},
           {"photo", {}}});
    check("sleeve", parse_sleeve_word,
          {{"blue_shirt", 0}, {"bare_arm", 4}, {"suit", 2}, {"blue shirt", {}}, {"Suit", {}}});
    // One letter too many or too few is no match, so the parser does not compare prefixes.
    check("voice_pacing", parse_voice_pacing_word,
          {{"flow", 0}, {"wait", 1}, {"flows", {}}, {"wai", {}}});
    check("texture", parse_texture_word,
          {{"paper", 0}, {"clean", 1}, {"chalk", 2}, {"Paper", {}}, {"grain", {}}});
    check("caption_style", parse_caption_style_word,
          {{"auto", 0}, {"karaoke", 1}, {"pop", 2}, {"keywords", 3}, {"Karaoke", {}}});
}

// An alias and the main word give the same value, while the way back yields the main word:
// "slide_up" parses to MoveIn, which is written as "from_bottom".
TEST(EnumWords, ItemWordsAndTheirAliases) {
    EXPECT_EQ(parse_reveal_word("slide_up"), Reveal::MoveIn);
    EXPECT_EQ(parse_reveal_word("from_bottom"), Reveal::MoveIn);
    EXPECT_EQ(parse_reveal_word("slide_down"), Reveal::SlideDown);
    EXPECT_EQ(parse_reveal_word("from_top"), Reveal::SlideDown);
    EXPECT_EQ(parse_reveal_word("Fade"), std::nullopt);
    EXPECT_EQ(parse_reveal_word(""), std::nullopt);
    EXPECT_EQ(parse_exit_word("slide_out"), Exit::SlideOut);
    EXPECT_EQ(parse_exit_word("slide_out_left"), Exit::SlideOut);
    EXPECT_EQ(parse_exit_word("slide_out_angle"), Exit::SlideOutAngle);
    // Here "none" is a real value, which differs from the empty optional returned for an unknown
    // word.
    EXPECT_EQ(parse_emphasis_word("none"), Emphasis::None);
    EXPECT_EQ(parse_emphasis_word("None"), std::nullopt);
    // The aliases are accepted, never offered.
    EXPECT_EQ(agent_word(Reveal::MoveIn), "from_bottom");
    EXPECT_EQ(agent_word(Exit::SlideOut), "slide_out_left");
}

TEST(EnumWords, Options) {
    // Four of the five hand words are offered: "cartoon" still parses but is absent from the
    // choices.
    const std::vector<WordOption> hands = hand_look_options();
    EXPECT_EQ(hands, (std::vector<WordOption>{
                         {"classic", "Classic hand"},
                         {"gallery", "Gallery hand"},
                         {"shaded", "Shaded hand"},
                         {"custom", "My own hand (picture, SVG or Lottie)"},
                     }));
    const std::vector<WordOption> reveals = reveal_options();
    // Stops the test on a wrong size, because the fixed indexes below, up to 16, would otherwise
    // read past the end.
    ASSERT_EQ(reveals.size(), 18u);
    EXPECT_EQ(reveals.front(),
              (WordOption{"stages", "Paint in stages (one colour, sketch, grey, full colour)"}));
    EXPECT_EQ(reveals[1].key, "from_anchor");
    EXPECT_EQ(reveals[16].key, "glide");
    EXPECT_EQ(reveals.back(), (WordOption{"carry", "Carried in by the hand"}));
    EXPECT_EQ(emphasis_options().size(), 7u);
    EXPECT_EQ(emphasis_options()[3], (WordOption{"float", "Gentle float"}));
    ASSERT_EQ(exit_options().size(), 14u);
    EXPECT_EQ(exit_options()[13], (WordOption{"erase", "Wipe away"}));
}

// Points are fractions of width and height with y growing downward, so "bottom" is (0.5, 1). Case
// and outer spaces are ignored, and a space, hyphen or underscore may join two words. Two spaces
// in a row are not folded into one, so "top  left" has no point.
TEST(EnumWords, AnchorNames) {
    struct Case {
        const char* text;
        std::optional<Vec2> point;
    };
    const Case cases[] = {
        {"top_left", Vec2{0, 0}},     {"Top Left", Vec2{0, 0}},     {"  top-left  ", Vec2{0, 0}},
        {"TOP_LEFT", Vec2{0, 0}},     {"top", Vec2{0.5f, 0}},       {"top_right", Vec2{1, 0}},
        {"left", Vec2{0, 0.5f}},      {"center", Vec2{0.5f, 0.5f}}, {" CENTRE ", Vec2{0.5f, 0.5f}},
        {"right", Vec2{1, 0.5f}},     {"bottom_left", Vec2{0, 1}},  {"bottom", Vec2{0.5f, 1}},
        {"Bottom Right", Vec2{1, 1}}, {"bottom-right", Vec2{1, 1}}, {"middle", std::nullopt},
        {"", std::nullopt},           {"top  left", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(anchor_point(c.text), c.point) << "'" << c.text << "'";
}

TEST(EnumWords, RecommendedFonts) {
    std::vector<std::pair<std::string_view, int>> groups;
    std::set<std::string_view> families;
    for (const RecommendedFont& font : RECOMMENDED_FONTS) {
        EXPECT_TRUE(families.insert(font.family).second) << font.family;
        // Counts runs of equal style, so a style whose fonts are not side by side shows up as two
        // groups and fails the comparison. The empty test comes first because back() needs an
        // element.
        if (groups.empty() || groups.back().first != font.style) groups.push_back({font.style, 0});
        ++groups.back().second;
    }
    EXPECT_EQ(groups, (std::vector<std::pair<std::string_view, int>>{{"Handwriting", 16},
                                                                     {"Script", 6},
                                                                     {"Display", 13},
                                                                     {"Sans serif", 13},
                                                                     {"Serif", 4},
                                                                     {"Monospace", 3}}));
    EXPECT_EQ(RECOMMENDED_FONTS.front().family, "Caveat");
    EXPECT_EQ(RECOMMENDED_FONTS.back().family, "JetBrains Mono");
}

TEST(EnumWords, BoardPresets) {
    // Preset names match in any letter case, but a leading space or `#` is not stripped. The null
    // check must stop the test before the pointer is read.
    ASSERT_NE(board_preset_named("CHALKBOARD"), nullptr);
    EXPECT_EQ(board_preset_named("CHALKBOARD")->color, (Rgb{38, 66, 52}));
    EXPECT_EQ(board_preset_named("blueprint")->color, (Rgb{28, 70, 130}));
    EXPECT_EQ(board_preset_named("#paper"), nullptr);
    EXPECT_EQ(board_preset_named(" paper"), nullptr);
    EXPECT_EQ(BOARD_PRESETS[1].color, (Rgb{250, 244, 228}));
}

TEST(EnumWords, SnippetAndTemplateKeys) {
    const Words snippets = snippet_keys();
    // Guards the fixed index and the front and back reads that follow.
    ASSERT_EQ(snippets.size(), 19u);
    EXPECT_EQ(snippets.front(), "hook_question");
    EXPECT_EQ(snippets[5], "flow");
    EXPECT_EQ(snippets.back(), "call_to_action");
    EXPECT_EQ(template_keys(),
              (Words{"explain", "tips", "myth", "problem_solution", "how_to", "one_number",
                     "doing_it_wrong", "case_study", "story", "compare", "history", "data"}));
}

}  // namespace
}  // namespace tav
