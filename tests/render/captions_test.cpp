/*
 * Tests board captions from the narration text through to the painted shapes. The early tests take
 * the stages one by one: splitting words into chunks, resolving the style, placing the block,
 * finding the spoken word at a moment, and picking key words. The later ones run paint_captions
 * into a painter and compare the recorded text and box shapes with positions worked out here from
 * the same factors. Both halves share one font context and the same small projects, whose clip
 * lengths are chosen so that a unit of word weight lasts a round fraction of a second.
 */
#include "render/captions.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <gtest/gtest.h>

#include "base/vec2_ops.h"
#include "gfx/recording.h"
#include "model/easing.h"
#include "platform/unicode.h"
#include "tests/base/vec2_near.h"
#include "tests/gfx/font_test_fonts.h"

namespace tav::captions_test {
namespace {

constexpr gfx::Color32 yellow{255, 214, 70, 255};
constexpr gfx::Color32 outline{0, 0, 0, 230};
constexpr std::size_t copies_per_word = 11;  // 8 outline copies, then 3 in the word's colour

// Built on the first call and then shared by painting and measuring, so a width measured by a test
// comes from the same fonts as the painted one and can be compared closely.
FontContext& fonts() {
    static FontContext context = build_font_context({});
    return context;
}

// An item whose voice clip of `secs` seconds starts `start` seconds in.
Element narrated(std::string text, float secs, float start = 10.0f) {
    // For the first item of a project move_secs is the board time at which its clip starts. For a
    // later item it counts from the end of the one before, as in the 12.6 + 1 further down.
    Element element;
    element.move_secs = start;
    element.draw_secs = 2.0f;
    element.narration = Narration{.text = std::move(text),
                                  .model = "model",
                                  .voice = "voice",
                                  .audio = "clip.wav",
                                  .secs = secs,
                                  .offset = 0.0f};
    return element;
}

// One item with the default start, so its clip runs from 10 s to 10 + secs on the board.
Project captioned(Shape shape, CaptionStyle style, std::string text, float secs) {
    Project project;
    project.captions = true;
    project.shape = shape;
    project.caption_style = style;
    project.elements.push_back(narrated(std::move(text), secs));
    return project;
}

std::string joined(std::span<const std::string_view> words) {
    std::string text;
    for (std::string_view word : words) {
        if (!text.empty()) text += ' ';
        text += word;
    }
    return text;
}

// Turns each chunk back into text, so the cases can be written as phrases. A chunk is a first word
// and a count into the word list, not a string of its own.
std::vector<std::string> chunk_texts(std::string_view text, std::size_t chunk_size) {
    const std::vector<std::string_view> words = split_at_white_space(text);
    std::vector<CaptionChunk> chunks{{9, 9}};  // emptied first
    caption_chunks(words, chunk_size, chunks);
    std::vector<std::string> texts;
    for (const CaptionChunk& chunk : chunks)
        texts.push_back(joined(std::span(words).subspan(chunk.first, chunk.count)));
    return texts;
}

// A chunk ends at its size, or after a punctuation mark once it holds three words.
TEST(CaptionChunks, EndAtTheSizeOrAtPunctuationOnceThreeWordsIn) {
    // "Wait, what? No. Fine." at size 3 passes over the marks after its first and second words and
    // ends at "No.", the third. "Yes; so it is:" ends one word short of its size of 5, because the
    // colon comes when four words are already in. Whatever is left at the end forms a shorter last
    // chunk.
    const struct {
        std::string_view text;
        std::size_t size;
        std::vector<std::string> chunks;
    } cases[] = {
        {"One two three. Four five six seven eight nine ten",
         7,
         {"One two three.", "Four five six seven eight nine ten"}},
        {"Hi. Go now.", 7, {"Hi. Go now."}},
        {"Wait, what? No. Fine.", 3, {"Wait, what? No.", "Fine."}},
        {"Yes; so it is: fine", 5, {"Yes; so it is:", "fine"}},
        {"a b c! d e f g h i", 7, {"a b c!", "d e f g h i"}},
        {"a b c d e f g h", 7, {"a b c d e f g", "h"}},
        {"one two three four five six", 3, {"one two three", "four five six"}},
        {"it ends \"here.\"", 7, {"it ends \"here.\""}},  // the mark must be the last character
        {"", 7, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(chunk_texts(c.text, c.size), c.chunks);
    }
}

TEST(CaptionStyles, AutoIsKaraokeOnWideAndPopOtherwise) {
    // The shape matters for Auto alone; a style chosen by hand is shown on any of these boards.
    // The chunk size is asked of the resolved style, so Auto on a Wide board gets Karaoke's 7
    // words and on a Tall one Pop's 3.
    const struct {
        CaptionStyle style;
        Shape shape;
        CaptionStyle shown;
        std::size_t chunk_size;
    } cases[] = {
        {CaptionStyle::Auto, Shape::Wide, CaptionStyle::Karaoke, 7},
        {CaptionStyle::Auto, Shape::Tall, CaptionStyle::Pop, 3},
        {CaptionStyle::Auto, Shape::Square, CaptionStyle::Pop, 3},
        {CaptionStyle::Karaoke, Shape::Tall, CaptionStyle::Karaoke, 7},
        {CaptionStyle::Pop, Shape::Wide, CaptionStyle::Pop, 3},
        {CaptionStyle::Keywords, Shape::Square, CaptionStyle::Keywords, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", enum_name(c.style), enum_name(c.shape)));
        Project project;
        project.caption_style = c.style;
        project.shape = c.shape;
        EXPECT_EQ(shown_caption_style(project), c.shown);
        EXPECT_EQ(caption_chunk_size(c.shown), c.chunk_size);
    }
}

TEST(CaptionPlace, SizeAnchorAndWrapWidthByShape) {
    // The Wide size is 0.042 of the height, 720 giving 30.24, but never below 10, which the 160 by
    // 90 board shows. Tall and Square take 0.06 of the width. The anchor is centred across, at
    // 0.91, 0.7 or 0.89 of the height for Wide, Tall and Square; the Tall board starts at y 50, so
    // 50 + 0.7 * 1280 gives 946. The wrap widths are 0.95, 0.76 and 0.855 of the width.
    const struct {
        Shape shape;
        gfx::Rect rect;
        CaptionPlace place;
    } cases[] = {
        {Shape::Wide, {{0, 0}, {1280, 720}}, {30.24f, {640, 655.2f}, 1216}},
        {Shape::Wide, {{0, 0}, {160, 90}}, {10, {80, 81.9f}, 152}},  // not 3.78
        {Shape::Tall, {{100, 50}, {820, 1330}}, {43.2f, {460, 946}, 547.2f}},
        {Shape::Square, {{0, 0}, {900, 900}}, {54, {450, 801}, 769.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(enum_name(c.shape));
        const CaptionPlace place = caption_place(c.shape, c.rect);
        EXPECT_NEAR(place.size, c.place.size, 1e-4f);
        test::expect_near(place.anchor, c.place.anchor);
        EXPECT_NEAR(place.wrap_width, c.place.wrap_width, 1e-3f);
    }
}

// The spoken word at `t`, and how long ago it began; none when nothing shows.
struct Spoken {
    std::string chunk;
    std::string word;
    float word_secs = 0.0f;
};

// Resolves the indices of a CaptionMoment: its chunk counts into text.chunks, while its word
// counts from the start of that chunk, hence the sum with chunk.first. The words are views, so
// they are copied into strings for the result.
std::optional<Spoken> spoken(const std::vector<Element>& elements, std::size_t chunk_size,
                             float t) {
    CaptionText text;
    const std::optional<CaptionMoment> moment = caption_moment(elements, chunk_size, t, text);
    if (!moment) return std::nullopt;
    const CaptionChunk chunk = text.chunks[moment->chunk];
    return Spoken{.chunk = joined(std::span(text.words).subspan(chunk.first, chunk.count)),
                  .word = std::string(text.words[chunk.first + moment->word]),
                  .word_secs = moment->word_secs};
}

// Each word lasts in proportion to its characters plus one; captions run 0.08 s ahead.
TEST(CaptionMoment, FindsTheSpokenWordAheadOfTheVoice) {
    // Weights 6, 4, 6 over 2 s: 0.125 s each. Weights 4, 4, 7 | 5, 5, 4, 6, 6, 5, 4 over 5 s.
    const std::vector<Element> hello{narrated("Hello big world", 2.0f)};
    const std::vector<Element> counting{
        narrated("One two three. Four five six seven eight nine ten", 5.0f)};
    // For example, 11.32 plus the lead is 11.4. Weights of 0.1 s each put "three." from 10.8 to
    // 11.5, so it has been spoken for 0.6 s. The rows at 9.92 and 9.91, and at 11.91 and 11.93,
    // lie on either side of the clip's two ends, which the lead shifts as well.
    const struct {
        const std::vector<Element>* elements;
        float t;
        std::optional<Spoken> spoken;
    } cases[] = {
        {&hello, 10.5f, Spoken{"Hello big world", "Hello", 0.58f}},
        {&hello, 10.7f, Spoken{"Hello big world", "big", 0.03f}},
        {&hello, 9.92f, Spoken{"Hello big world", "Hello", 0.0f}},
        {&hello, 9.91f, std::nullopt},
        {&hello, 11.91f, Spoken{"Hello big world", "world", 0.74f}},
        {&hello, 11.93f, std::nullopt},
        {&hello, 0.0f, std::nullopt},
        {&counting, 11.55f, Spoken{"Four five six seven eight nine ten", "Four", 0.13f}},
        {&counting, 11.32f, Spoken{"One two three.", "three.", 0.6f}},
        {&counting, 14.87f, Spoken{"Four five six seven eight nine ten", "ten", 0.35f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const std::optional<Spoken> found = spoken(*c.elements, 7, c.t);
        ASSERT_EQ(found.has_value(), c.spoken.has_value());
        // Both sides are empty here, since the assertion above has already compared them.
        if (!found) continue;
        EXPECT_EQ(found->chunk, c.spoken->chunk);
        EXPECT_EQ(found->word, c.spoken->word);
        EXPECT_NEAR(found->word_secs, c.spoken->word_secs, 1e-4f);
    }
}

TEST(CaptionMoment, ReadsTheClipPlayingAndNeedsWords) {
    // The first clip ends at 12, so 12.4 with the lead added is past it and before the second
    // begins. At 13.6 the chosen chunk must come from the second item, not the first one with a
    // narration.
    const std::vector<Element> two{narrated("Hello big world", 2.0f),
                                   narrated("Second clip here", 1.5f, 1.0f)};
    // The second item's reveal starts at 12.6 + 1.
    const std::optional<Spoken> second = spoken(two, 3, 13.6f);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->chunk, "Second clip here");
    EXPECT_EQ(second->word, "Second");
    EXPECT_FALSE(spoken(two, 3, 12.4f));  // between the clips

    // White space alone yields no words, and a narration without audio has no clip to follow, so
    // neither shows a caption even in the middle of its time.
    EXPECT_FALSE(spoken({narrated(" \n\t ", 2.0f)}, 7, 11.0f));
    Element unrecorded = narrated("Hello big world", 2.0f);
    unrecorded.narration->audio = std::nullopt;
    EXPECT_FALSE(spoken({unrecorded}, 7, 11.0f));
}

TEST(CaptionKeyWords, TheTwoBestCandidatesLaterFirstOnTies) {
    // Scores are those of caption_words: 100 for a word with a digit, otherwise its length. "2023"
    // and "40%" tie at 100 and the later one comes first. In the last row "quickly." scores 7
    // without its full stop and beats "Prices" and "demand" at 6 each. With a single candidate, or
    // none, the list is simply shorter.
    const struct {
        std::string_view chunk;
        std::vector<std::string> keys;  // in the order picked
    } cases[] = {
        {"We saved 40% in 2023", {"2023", "40%"}},  // "saved" scores only 5
        {"Everyone should really remember these", {"remember", "Everyone"}},
        {"Tiny cats nap", {}},  // four letters or fewer never count
        {"A splendid idea", {"splendid"}},
        {"Prices rose 50% because demand grew quickly.", {"50%", "quickly."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chunk);
        const std::vector<std::string_view> words = split_at_white_space(c.chunk);
        const CaptionKeyWords keys = caption_key_words(words);
        std::vector<std::string> picked;
        // The picks are positions within the chunk, and entries from count onwards are not read.
        for (std::size_t i = 0; i < keys.count; ++i)
            picked.emplace_back(words[keys.words[i]]);
        EXPECT_EQ(picked, c.keys);
    }
}

// The text shapes a board's captions painted at `t`.
struct Painted {
    // Kept beside the sorted lists so that a test can also count the shapes of every kind and
    // notice an extra one.
    gfx::Painter painter;
    std::vector<gfx::TextShape> texts;
    std::vector<gfx::RectShape> rects;
};

Painted paint(const Project& project, gfx::Rect rect, float t) {
    Painted painted{gfx::Painter(rect, 1.0f), {}, {}};
    // Must come before the two lists are filled, because they are drawn from what the painter has
    // recorded by then.
    paint_captions(fonts(), painted.painter, project, rect, t);
    painted.texts = gfx::shapes_of<gfx::TextShape>(painted.painter);
    painted.rects = gfx::shapes_of<gfx::RectShape>(painted.painter);
    return painted;
}

// Joins the rows with nothing between them, so the text must not depend on where a line was
// broken.
std::u32string row_text(const gfx::Galley& galley) {
    std::u32string text;
    for (const std::u32string& row : gfx::test::row_texts(galley))
        text += row;
    return text;
}

TEST(PaintCaptions, NothingWhenOffOrSilent) {
    const gfx::Rect rect{{0, 0}, {1280, 720}};
    Project off = captioned(Shape::Wide, CaptionStyle::Auto, "Hello big world", 2.0f);
    off.captions = false;
    const Project on = captioned(Shape::Wide, CaptionStyle::Pop, "Hello big world", 2.0f);
    const Project blank = captioned(Shape::Wide, CaptionStyle::Keywords, "  ", 2.0f);
    // In turn: captions switched off, a moment before the clip, a moment after it, and a text
    // without words. At 12.0 the lead has already carried the captions past the clip's end.
    EXPECT_TRUE(paint(off, rect, 10.7f).painter.shapes().empty());
    EXPECT_TRUE(paint(on, rect, 9.0f).painter.shapes().empty());
    EXPECT_TRUE(paint(on, rect, 12.0f).painter.shapes().empty());
    EXPECT_TRUE(paint(blank, rect, 10.7f).painter.shapes().empty());
    // The same project does paint in the middle of its clip, so the empty results above come from
    // the time and not from a project that could never show anything.
    EXPECT_FALSE(paint(on, rect, 10.7f).painter.shapes().empty());
}

// One layout of the chunk with the spoken word yellow, in a rounded dark box on the anchor.
TEST(PaintCaptions, KaraokeBoxesTheChunkWithTheSpokenWordYellow) {
    const gfx::Rect rect{{0, 0}, {1280, 720}};
    const Project project = captioned(Shape::Wide, CaptionStyle::Auto, "Hello big world", 2.0f);
    const Painted painted = paint(project, rect, 10.7f);
    // The box and one text, with no outline copies as in the word-by-word styles.
    ASSERT_EQ(painted.painter.shapes().size(), 2u);
    ASSERT_EQ(painted.rects.size(), 1u);
    ASSERT_EQ(painted.texts.size(), 1u);

    // 0.042 of the height of 720; the padding and the corner radius below are all multiples of it.
    const float s = 30.24f;
    const gfx::TextShape& text = painted.texts[0];
    const gfx::Galley& galley = *text.galley;
    EXPECT_EQ(row_text(galley), U"Hello big world");
    EXPECT_EQ(galley.section_colors, (std::vector<gfx::Color32>{gfx::white, yellow, gfx::white}));
    std::u32string spoken_section;
    // The space before the spoken word belongs to its coloured section, so the three sections
    // together cover the line without a gap.
    for (const gfx::Glyph& glyph : galley.rows[0].glyphs) {
        if (glyph.section == 1) spoken_section += glyph.chr;
    }
    EXPECT_EQ(spoken_section, U" big");

    // The padding is 0.6 s on the left and right and 0.3 s above and below, 18.144 and 9.072 here.
    // The box is sized from the laid-out text, so it fits whatever width the fonts give. Its
    // radius is 0.45 s before rounding.
    const gfx::RectShape& box = painted.rects[0];
    const Vec2 centre{640, 655.2f};
    test::expect_near(box.rect.min, {centre.x - (galley.size.x + 1.2f * s) / 2,
                                     centre.y - (galley.size.y + 0.6f * s) / 2});
    test::expect_near(box.rect.max, {centre.x + (galley.size.x + 1.2f * s) / 2,
                                     centre.y + (galley.size.y + 0.6f * s) / 2});
    EXPECT_EQ(box.corner_radius, 14.0f);  // 13.608 rounded
    EXPECT_EQ(box.fill, (gfx::Color32{0, 0, 0, 170}));
    EXPECT_EQ(box.stroke, gfx::Stroke{});

    test::expect_near(text.pos, {centre.x - galley.size.x / 2, box.rect.min.y + 0.3f * s});
    EXPECT_EQ(text.tint, gfx::white);
    EXPECT_EQ(text.angle, 0.0f);
}

TEST(PaintCaptions, KaraokeWrapsAtTheWrapWidthWithCentredLines) {
    const gfx::Rect rect{{0, 0}, {360, 640}};
    // Seven words fill exactly one Karaoke chunk, so the whole sentence is laid out at once and is
    // too long for a single row of 273.6.
    const Project project =
        captioned(Shape::Tall, CaptionStyle::Karaoke,
                  "Whiteboard videos explain difficult ideas with drawings", 4.0f);
    const Painted painted = paint(project, rect, 10.5f);
    ASSERT_EQ(painted.texts.size(), 1u);
    const gfx::Galley& galley = *painted.texts[0].galley;
    const float wrap = 360 * 0.76f;
    ASSERT_GT(galley.rows.size(), 1u);
    EXPECT_LE(galley.size.x, wrap);
    for (const gfx::Row& row : galley.rows)
        EXPECT_NEAR(row.left + row.width / 2, galley.size.x / 2, 1e-3f);
    // Centring the rows within the galley is not enough; the galley itself must sit on the middle
    // of the board, 180 of 360.
    EXPECT_NEAR(painted.texts[0].pos.x + galley.size.x / 2, 180, 1e-3f);
}

// The box each word's middle copy in its own colour covers; word i's copies are 11 i to 11 i + 10.
gfx::Rect word_box(const std::vector<gfx::TextShape>& texts, std::size_t word) {
    // The copy at offset 9 is the unshifted one, so its box is the word's true place.
    const gfx::TextShape& middle = texts[word * copies_per_word + 9];
    return {middle.pos, middle.pos + middle.galley->size};
}

Vec2 box_centre(gfx::Rect box) {
    return (box.min + box.max) / 2.0f;
}

// The copies of word `word`: outlines around, the word's colour at -d, 0 and +d; one galley.
void expect_word_copies(const std::vector<gfx::TextShape>& texts, std::size_t word, float s,
                        float drawn_size, gfx::Color32 colour) {
    SCOPED_TRACE(word);
    // The outline copies come first in each group and the coloured ones after them, so this
    // table's order is part of what is checked. The diagonals use 0.7, close to the square root of
    // a half, which keeps them about as far out as the straight steps.
    const Vec2 directions[8] = {{-1, 0},        {1, 0},        {0, -1},       {0, 1},
                                {-0.7f, -0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}};
    // The outline follows the base size s and not the size of the word, so a key word or a word
    // still popping in has the same outline as its neighbours. At s = 43.2 it is 3.456; below 12.5
    // the floor of 1 takes over.
    const float o = std::fmax(0.08f * s, 1.0f);
    // This sideways step does follow the drawn size: a word drawn at 48.384 gets copies about 1.06
    // to the left and right, which thickens its strokes.
    const float d = 0.022f * drawn_size;
    const std::size_t first = word * copies_per_word;
    const Vec2 corner = texts[first + 9].pos;
    for (std::size_t k = 0; k < copies_per_word; ++k) {
        SCOPED_TRACE(k);
        const gfx::TextShape& copy = texts[first + k];
        EXPECT_EQ(copy.galley, texts[first].galley);
        EXPECT_EQ(copy.tint, k < 8 ? outline : colour);
        const Vec2 moved = k < 8 ? directions[k] * o : Vec2{(static_cast<float>(k) - 9) * d, 0};
        test::expect_near(copy.pos, corner + moved);
    }
}

// Uses the painter's font family and the shared context; the size must be the final drawn size,
// with any enlargement already multiplied in.
float measured_width(std::string text, float size) {
    return fonts().fonts.measure(gfx::test::text_job(std::move(text), "Clean", size)).size.x;
}

// 0.09 s into "what?" the earlier word is white at full size, "WHAT?" yellow and popping in, and
// "NO." not drawn yet though its cell keeps the line centred.
TEST(PaintCaptions, PopShowsCapitalsUpToTheSpokenWordPoppingIn) {
    const gfx::Rect rect{{0, 0}, {720, 1280}};
    // Weights 6, 6, 4 | 6 over 2.2 s: "what?" begins 0.6 s in.
    const Project project =
        captioned(Shape::Tall, CaptionStyle::Auto, "Wait, what? No. Fine.", 2.2f);
    // Taking the lead off cancels the one caption_moment adds, leaving the word exactly 0.09 s
    // old. The moment is checked first, so an error in timing is not mistaken for one in the
    // layout.
    const float t = 10.0f + 0.6f + 0.09f - caption_lead_secs;
    CaptionText text;
    const std::optional<CaptionMoment> moment = caption_moment(project.elements, 3, t, text);
    ASSERT_TRUE(moment);
    ASSERT_EQ(moment->word, 1u);
    EXPECT_NEAR(moment->word_secs, 0.09f, 1e-4f);

    const Painted painted = paint(project, rect, t);
    // Two groups of copies for a chunk of three words: the word still to come adds none. The total
    // count then shows that Pop has no box behind it.
    ASSERT_EQ(painted.texts.size(), 2 * copies_per_word);
    EXPECT_EQ(painted.painter.shapes().size(), painted.texts.size());

    const float s = 43.2f;
    const float size = 1.12f * s;
    // A word grows from 0.6 of its size to full size over 0.18 s, along the project's entrance
    // easing. At 0.09 s it is halfway through in time but past 0.98 in size, so the easing must
    // have covered more than 0.95 of its way by then.
    const float q = 0.6f + 0.4f * entrance_ease(project.motion, moment->word_secs / 0.18f);
    EXPECT_NEAR(q, 0.6f + 0.4f * entrance_ease(project.motion, 0.5f), 1e-3f);
    EXPECT_GT(q, 0.98f);
    expect_word_copies(painted.texts, 0, s, size, gfx::white);
    expect_word_copies(painted.texts, 1, s, size * q, yellow);
    EXPECT_EQ(row_text(*painted.texts[0].galley), U"WAIT,");
    EXPECT_EQ(row_text(*painted.texts[copies_per_word].galley), U"WHAT?");
    EXPECT_NEAR(painted.texts[copies_per_word].galley->size.x, measured_width("WHAT?", size * q),
                1e-3f);

    // The cells are those of the full-sized words, the line centred on the anchor.
    const float gap = 0.32f * s;
    // Measuring at full size, without q, is what keeps the line still while a word grows. "WHAT?"
    // is centred in its cell, so it swells about the cell's middle, and "NO." already takes up its
    // width; without it the line would shift when that word appears.
    const float w[3] = {measured_width("WAIT,", size), measured_width("WHAT?", size),
                        measured_width("NO.", size)};
    const float left = 360 - (w[0] + w[1] + w[2] + 2 * gap) / 2;
    const Vec2 anchor{360, 0.7f * 1280};
    test::expect_near(box_centre(word_box(painted.texts, 0)), {left + w[0] / 2, anchor.y});
    test::expect_near(box_centre(word_box(painted.texts, 1)),
                      {left + w[0] + gap + w[1] / 2, anchor.y});
}

// Every word drawn, the key words 1.3 times larger and yellow; the spoken word not marked.
TEST(PaintCaptions, KeywordsMarksTheKeyWordsOnly) {
    const gfx::Rect rect{{0, 0}, {900, 900}};
    // Weights 3, 6, 4, 3, 5 over 2.1 s: "saved" is spoken at 10.5 s.
    const Project project =
        captioned(Shape::Square, CaptionStyle::Keywords, "We saved 40% in 2023", 2.1f);
    // With the lead added this is 0.28 s into "saved", which is not a key word and must stay
    // white.
    const Painted painted = paint(project, rect, 10.5f);
    ASSERT_EQ(painted.texts.size(), 5 * copies_per_word);
    const float s = 54.0f;
    const std::string_view words[] = {"We", "saved", "40%", "in", "2023"};
    for (std::size_t i = 0; i < 5; ++i) {
        // "40%" and "2023", the two words with digits.
        const bool key = i == 2 || i == 4;
        // Plain words are drawn at 60.48 and key words at 78.624, while s, and with it the
        // outline, stays at 54.
        const float size = 1.12f * s * (key ? 1.3f : 1.0f);
        expect_word_copies(painted.texts, i, s, size, key ? yellow : gfx::white);
        EXPECT_NEAR(painted.texts[i * copies_per_word].galley->size.x,
                    measured_width(std::string(words[i]), size), 1e-3f);
    }
    // One line: the larger words set its height, every cell centred on the anchor's height.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(box_centre(word_box(painted.texts, i)).y, 0.89f * 900, 1e-3f);
}

// Lines filled up to the wrap width, each centred across, the block centred on the anchor.
TEST(PaintCaptions, WordsWrapIntoCentredLines) {
    const gfx::Rect rect{{0, 0}, {200, 200}};
    const Project project =
        captioned(Shape::Square, CaptionStyle::Keywords,
                  "Remarkable breakthroughs transformed everything overnight", 3.0f);
    const Painted painted = paint(project, rect, 11.0f);
    ASSERT_EQ(painted.texts.size(), 5 * copies_per_word);
    // The base size on this board is 0.06 * 200 = 12, which makes the gap 3.84 and the wrap width
    // 171.
    const float gap = 0.32f * 12.0f;
    const float wrap = 200 * 0.855f;

    // Group the word boxes into lines by their centre's height.
    std::vector<std::vector<gfx::Rect>> lines;
    for (std::size_t i = 0; i < 5; ++i) {
        const gfx::Rect box = word_box(painted.texts, i);
        // Words on one line share the height of their centres even when a key word among them is
        // taller, so centres are compared and not top edges. This relies on the words being
        // painted in reading order.
        if (lines.empty() || std::abs(box_centre(lines.back().back()).y - box_centre(box).y) > 0.5f)
            lines.emplace_back();
        lines.back().push_back(box);
    }
    ASSERT_GT(lines.size(), 1u);
    std::optional<float> top;
    float bottom = 0.0f;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        SCOPED_TRACE(l);
        const std::vector<gfx::Rect>& line = lines[l];
        const float from = line.front().min.x;
        const float to = line.back().max.x;
        EXPECT_NEAR((from + to) / 2, 100, 1e-3f);
        // A single word wider than the wrap width still gets a line to itself, so the limit holds
        // from two words up.
        if (line.size() > 1) {
            EXPECT_LE(to - from, wrap);
        }
        for (std::size_t i = 1; i < line.size(); ++i)
            EXPECT_NEAR(line[i].min.x - line[i - 1].max.x, gap, 1e-3f);
        // The next line's first word would not have fitted on this one.
        if (l + 1 < lines.size()) {
            const gfx::Rect next = lines[l + 1].front();
            // Without this, a layout that broke after each word would pass the width check just as
            // well.
            EXPECT_GT(gap + (to - from) + next.width(), wrap);
        }
        // Lines as high as their tallest word, one right under the other.
        float height = 0.0f;
        for (const gfx::Rect& box : line)
            height = std::max(height, box.height());
        const float centre = box_centre(line.front()).y;
        // Each later line must begin where the previous one ended; the first has nothing above it
        // and sets the top of the block instead.
        if (top) {
            EXPECT_NEAR(centre - height / 2, bottom, 1e-3f);
        } else {
            top = centre - height / 2;
        }
        bottom = centre + height / 2;
    }
    // The block as a whole is centred on the anchor's height, 178, so further lines push it up and
    // down equally.
    EXPECT_NEAR((*top + bottom) / 2, 0.89f * 200, 1e-3f);
}

}  // namespace
}  // namespace tav::captions_test
