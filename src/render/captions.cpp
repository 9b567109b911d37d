/*
 * Draws the voice-over caption for one frame. `paint_captions` settles the look, and
 * `caption_moment` uses its chunk size to find the playing clip, split its text into chunks and
 * estimate the spoken word from word weights. The chosen chunk goes to one of two painters:
 * `paint_karaoke` lays it out as one text in a box, while `paint_word_cells` lays out single
 * words, has `place_cells` arrange them in lines and draws them with `paint_word`. The words are
 * views into the project's text, which must stay unchanged until painting ends.
 */
#include "render/captions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "base/saturate.h"
#include "base/vec2_ops.h"
#include "model/easing.h"
#include "model/timing.h"
#include "platform/unicode.h"
#include "render/caption_words.h"
#include "render/fonts/builtin_fonts.h"
#include "render/fonts/painted_line.h"

namespace tav {
namespace {

// A chunk may end early at a punctuation mark once it holds this many words.
constexpr std::size_t min_sentence_words = 3;

// Base letter size s, in shares of the board's shorter side, and its least value in pixels.
constexpr float wide_size_share = 0.042f;
constexpr float other_size_share = 0.06f;
constexpr float min_size = 10.0f;

// Colours, premultiplied.
constexpr gfx::Color32 yellow{255, 214, 70, 255};
constexpr gfx::Color32 box_fill{0, 0, 0, 170};
constexpr gfx::Color32 outline{0, 0, 0, 230};

// Karaoke's box around the text, in shares of s.
constexpr float box_pad_x = 1.2f;
constexpr float box_pad_y = 0.6f;
constexpr float box_radius = 0.45f;

// Pop and Keywords, in shares of s unless said otherwise.
constexpr float word_share = 1.12f;
constexpr float key_word_share = 1.3f;  // of a word's size
constexpr float word_gap = 0.32f;
constexpr float outline_share = 0.08f;
constexpr float min_outline = 1.0f;      // pixels
constexpr float thicken_share = 0.022f;  // of the drawn word's size
constexpr float pop_secs = 0.18f;
constexpr float pop_from = 0.6f;  // of the word's size
// The diagonals use 0.7 so that their length, about 0.99, nearly matches the straight directions
// and the outline is even all round.
constexpr std::array<Vec2, 8> outline_directions{
    {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-0.7f, -0.7f}, {0.7f, -0.7f}, {-0.7f, 0.7f}, {0.7f, 0.7f}}};

// Looks at the last byte only, so a mark followed by a closing quote does not count.
bool ends_sentence_piece(std::string_view word) {
    return !word.empty() && std::string_view(".,!?;:").find(word.back()) != std::string_view::npos;
}

// The extra one gives even a single letter some time and keeps the total of a non-empty list above
// zero, which `caption_moment` divides by. "Hello" weighs 6.
std::size_t word_weight(std::string_view word) {
    return char_count(word) + 1;
}

std::size_t total_weight(std::span<const std::string_view> words) {
    std::size_t weight = 0;
    for (std::string_view word : words)
        weight += word_weight(word);
    return weight;
}

bool holds(const CaptionKeyWords& keys, std::size_t word) {
    // Entries past `count` are still 0 and would wrongly match the first word, so they are left
    // out of the search.
    const auto picked = std::span(keys.words).first(keys.count);
    return std::ranges::find(picked, word) != picked.end();
}

std::span<const std::string_view> chunk_words(const CaptionText& text, std::size_t chunk) {
    return std::span(text.words).subspan(text.chunks[chunk].first, text.chunks[chunk].count);
}

// One word of a Pop or Keywords caption: its layout at scale 1 and where its cell stands.
struct WordCell {
    std::shared_ptr<const gfx::Galley> galley;
    float size = 0.0f;  // letter size at scale 1
    gfx::Color32 colour;
    // Left empty until `place_cells` fills it, which needs the layouts of all the cells first.
    Vec2 centre;
};

// A line of cells: `count` cells from cell `first`, their widths summed and the tallest height.
struct WordLine {
    std::size_t first = 0;
    std::size_t count = 0;
    float width = 0.0f;
    float height = 0.0f;
};

void paint_karaoke(FontContext& fonts, gfx::Painter& painter, const CaptionPlace& place,
                   std::span<const std::string_view> chunk, std::size_t spoken) {
    const float s = place.size;
    gfx::LayoutJob& job = reused_layout_job(fonts, chunk.size());
    job.align = gfx::Align::center;
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        gfx::TextSection& section = job.sections[i];
        // A space in front of every word but the first.
        section.text.clear();
        if (i > 0) section.text.push_back(' ');
        section.text.append(chunk[i]);
        section.family.assign(clean_family);
        section.size = s;
        section.color = i == spoken ? yellow : gfx::white;
    }
    job.wrap_width = place.wrap_width;
    const std::shared_ptr<const gfx::Galley> galley =
        fonts.fonts.layout(job, painter.pixels_per_point());

    const Vec2 box_size{galley->size.x + box_pad_x * s, galley->size.y + box_pad_y * s};
    const gfx::Rect box{place.anchor - box_size / 2.0f, place.anchor + box_size / 2.0f};
    // With s = 45.36 the radius is 20.4, rounded to 20.
    const auto radius = static_cast<float>(saturate_cast<uint8_t>(std::round(box_radius * s)));
    painter.add_rect(box, radius, box_fill);
    // Half the vertical padding below the box's top puts the text's top at the anchor less half
    // the text height, so it is centred in the box.
    painter.add_text(galley,
                     {place.anchor.x - galley->size.x / 2.0f, box.min.y + box_pad_y / 2.0f * s},
                     0.0f, gfx::white);
}

// The words of a cell-laid caption in their cells: lines filled up to the wrap width, each
// centred on the anchor, the block of lines centred on it too.
void place_cells(std::span<WordCell> cells, const CaptionPlace& place,
                 std::vector<WordLine>& lines) {
    const float gap = word_gap * place.size;
    // One empty line to start with, so that `lines.back()` is valid from the first cell.
    lines.assign(1, WordLine{});
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const Vec2 cell = cells[i].galley->size;
        // The count test lets a word wider than the wrap width stand on a line of its own instead
        // of leaving an empty line before it. With a wrap width of 100, a gap of 10 and words 40,
        // 40 and 30 wide, the first two fill 90 and the third would reach 130, so it starts a new
        // line.
        if (lines.back().count > 0 && gap + lines.back().width + cell.x > place.wrap_width)
            lines.push_back({.first = i, .count = 0, .width = 0.0f, .height = 0.0f});
        WordLine& line = lines.back();
        line.width += cell.x + (line.count > 0 ? gap : 0.0f);
        line.height = std::max(line.height, cell.y);
        ++line.count;
    }
    float total = 0.0f;
    for (const WordLine& line : lines)
        total += line.height;
    float top = place.anchor.y - total / 2.0f;
    for (const WordLine& line : lines) {
        // The line's width already holds the gaps between its words.
        float left = place.anchor.x - line.width / 2.0f;
        for (WordCell& cell : cells.subspan(line.first, line.count)) {
            const float width = cell.galley->size.x;
            // The centre is stored rather than a corner, so a word drawn smaller than its cell
            // grows from its middle.
            cell.centre = {left + width / 2.0f, top + line.height / 2.0f};
            left += width + gap;
        }
        top += line.height;
    }
}

// Eight outline copies around the word, then three in its colour side by side to thicken it.
void paint_word(gfx::Painter& painter, const std::shared_ptr<const gfx::Galley>& galley,
                Vec2 centre, float drawn_size, gfx::Color32 colour, float base_size) {
    const Vec2 corner = centre - galley->size / 2.0f;
    // Based on the caption's letter size, not the drawn size, so the outline keeps its width while
    // a word pops in.
    const float o = std::fmax(outline_share * base_size, min_outline);
    // The outline copies go first because the coloured copies must cover their inner parts.
    for (Vec2 direction : outline_directions)
        painter.add_text(galley, corner + direction * o, 0.0f, outline);
    const float d = thicken_share * drawn_size;
    for (float dx : {-d, 0.0f, d})
        painter.add_text(galley, {corner.x + dx, corner.y}, 0.0f, colour);
}

// Pop (capitals, words appear as spoken, the newest popping in) and Keywords (every word, the
// key words larger and yellow): each word in its own cell, outlined.
void paint_word_cells(FontContext& fonts, gfx::Painter& painter, const CaptionPlace& place,
                      CaptionStyle style, Motion motion, std::span<const std::string_view> chunk,
                      const CaptionMoment& moment) {
    const bool pop = style == CaptionStyle::Pop;
    const float ppp = painter.pixels_per_point();
    // Pop gets an empty set, so `holds` is false for each of its words and none is enlarged.
    const CaptionKeyWords keys = pop ? CaptionKeyWords{} : caption_key_words(chunk);
    const auto lay_out = [&](std::size_t i, float size) {
        return pop ? lay_out_line(fonts, to_upper(chunk[i]), size, ppp)
                   : lay_out_line(fonts, chunk[i], size, ppp);
    };

    std::vector<WordCell> cells;
    std::vector<WordLine> lines;
    cells.clear();
    // Pop lays out the words not yet spoken as well, so the lines are fixed from the start and
    // words already shown do not shift when the next one appears.
    for (std::size_t i = 0; i < chunk.size(); ++i) {
        const bool key = holds(keys, i);
        const float size = word_share * place.size * (key ? key_word_share : 1.0f);
        cells.push_back({.galley = lay_out(i, size),
                         .size = size,
                         .colour = key ? yellow : gfx::white,
                         .centre = {}});
    }
    place_cells(cells, place, lines);

    // `caption_moment` gives a word index inside the chunk, so this is at most the number of
    // cells.
    const std::size_t drawn = pop ? moment.word + 1 : cells.size();
    for (std::size_t i = 0; i < drawn; ++i) {
        const WordCell& cell = cells[i];
        if (pop && i == moment.word) {
            // An ease of 0 gives 0.6 of the full size and an ease of 1 gives the full size.
            const float q =
                pop_from + (1.0f - pop_from) * entrance_ease(motion, moment.word_secs / pop_secs);
            // The newest word is laid out again at its current size, but keeps the centre of its
            // full-size cell. It is yellow while it is the newest and takes its cell's colour once
            // the next word begins.
            const float size = cell.size * q;
            paint_word(painter, lay_out(i, size), cell.centre, size, yellow, place.size);
        } else {
            paint_word(painter, cell.galley, cell.centre, cell.size, cell.colour, place.size);
        }
    }
    // The layouts stay with the font context, not here.
    cells.clear();
}

}  // namespace

void caption_chunks(std::span<const std::string_view> words, std::size_t chunk_size,
                    std::vector<CaptionChunk>& chunks) {
    // The last entry is the chunk still being filled. With a chunk size of 7, "Well, this is it,
    // my friend" gives chunks of 4 and 2 words: the comma after "Well," comes too early to end
    // one, the comma after "it," does not.
    chunks.assign(1, CaptionChunk{});
    for (std::size_t i = 0; i < words.size(); ++i) {
        CaptionChunk& chunk = chunks.back();
        ++chunk.count;
        // The count was raised just before, so a `chunk_size` of 0 works like 1.
        if (chunk.count >= chunk_size ||
            (chunk.count >= min_sentence_words && ends_sentence_piece(words[i]))) {
            // Adding to the vector may move its storage, so `chunk` must not be used after this.
            chunks.push_back({.first = i + 1, .count = 0});
        }
    }
    // Drops the chunk opened after the final word, and leaves the list empty when there are no
    // words.
    if (chunks.back().count == 0) chunks.pop_back();
}

CaptionStyle shown_caption_style(const Project& project) {
    if (project.caption_style != CaptionStyle::Auto) return project.caption_style;
    return project.shape == Shape::Wide ? CaptionStyle::Karaoke : CaptionStyle::Pop;
}

std::size_t caption_chunk_size(CaptionStyle style) {
    switch (style) {
        case CaptionStyle::Pop:
            return 3;
        case CaptionStyle::Keywords:
            return 5;
        // Shares the Karaoke size; callers pass the result of `shown_caption_style`, which has
        // already resolved it.
        case CaptionStyle::Auto:
        case CaptionStyle::Karaoke:
            break;
    }
    return 7;
}

std::optional<CaptionMoment> caption_moment(const std::vector<Element>& elements,
                                            std::size_t chunk_size, float t, CaptionText& text) {
    const float ahead = t + caption_lead_secs;
    const std::vector<NarrationTiming> clips = narration_schedule(elements);
    // The end is exclusive, so where two clips meet the later one is taken, and a clip of zero
    // length is never found. That keeps `u` below above zero.
    const auto clip = std::ranges::find_if(clips, [ahead](const NarrationTiming& c) {
        return c.start <= ahead && ahead < c.start + c.secs;
    });
    if (clip == clips.end()) return std::nullopt;
    text.words = split_at_white_space(elements[clip->item].narration->text);
    // Without words the total weight would be 0 and the division below would fail.
    if (text.words.empty()) return std::nullopt;
    caption_chunks(text.words, chunk_size, text.chunks);

    // Seconds per weight unit.
    const float u = clip->secs / static_cast<float>(total_weight(text.words));
    // The time into the clip, in weight units. Take "Hi there you" with weights 3, 6 and 4 in a
    // clip of 2.6 seconds: `u` is 0.2, and 1 second in, `e` is 5. "Hi" ends at 3 and "there" at 9,
    // so the word is 1 and began 0.4 seconds ago.
    float e = (ahead - clip->start) / u;
    for (std::size_t k = 0; k < text.chunks.size(); ++k) {
        const std::span<const std::string_view> chunk = chunk_words(text, k);
        const auto c = static_cast<float>(total_weight(chunk));
        // A chunk that ends exactly at `e` is over, so the next one shows. Taking off its weight
        // makes `e` relative to the start of the following chunk.
        if (!(c > e)) {
            e -= c;
            continue;
        }
        std::size_t before = 0;
        std::size_t word = 0;
        // Stops short of the last word, which takes whatever time is left, so `word` stays inside
        // the chunk.
        for (; word + 1 < chunk.size(); ++word) {
            const std::size_t through = before + word_weight(chunk[word]);
            if (static_cast<float>(through) > e) break;
            before = through;
        }
        return CaptionMoment{
            .chunk = k, .word = word, .word_secs = (e - static_cast<float>(before)) * u};
    }
    return std::nullopt;
}

CaptionPlace caption_place(Shape shape, gfx::Rect rect) {
    // Both tables are indexed by the numeric value of `Shape`, so reordering or extending that
    // enum means changing them too.
    constexpr std::array<float, enum_count<Shape>> down{0.91f, 0.7f, 0.89f};
    constexpr std::array<float, enum_count<Shape>> wrap{0.95f, 0.76f, 0.855f};
    const auto at = static_cast<std::size_t>(shape);
    const float w = rect.width();
    const float h = rect.height();
    const float share = shape == Shape::Wide ? wide_size_share : other_size_share;
    // A shorter side of 1080 gives 45.36 on Wide and 64.8 otherwise; a Wide side of 200 would give
    // 8.4 and is raised to 10.
    return {.size = std::fmax(std::fmin(w, h) * share, min_size),
            .anchor = {rect.min.x + 0.5f * w, rect.min.y + down[at] * h},
            .wrap_width = w * wrap[at]};
}

CaptionKeyWords caption_key_words(std::span<const std::string_view> chunk) {
    std::vector<KeyWord> candidates = caption_words(chunk);
    CaptionKeyWords keys;
    // Taken before sorting, so that the sort's middle iterator never passes the end when there are
    // fewer than two candidates.
    keys.count = std::min(candidates.size(), keys.words.size());
    std::ranges::partial_sort(candidates,
                              candidates.begin() + static_cast<std::ptrdiff_t>(keys.count),
                              [](const KeyWord& a, const KeyWord& b) {
                                  // Comparing the index on equal scores makes the order complete,
                                  // so the same chunk gives the same key words in every frame. In
                                  // "Rust beats because 90% older", "90%" scores 100 while "beats"
                                  // and "older" score 5 each, so indices 3 and 4 are picked.
                                  return a.score != b.score ? a.score > b.score : a.index > b.index;
                              });
    for (std::size_t i = 0; i < keys.count; ++i)
        keys.words[i] = candidates[i].index;
    return keys;
}

void paint_captions(FontContext& fonts, gfx::Painter& painter, const Project& project,
                    gfx::Rect rect, float t) {
    if (!project.captions) return;
    const CaptionStyle style = shown_caption_style(project);
    // Must live until the painting below is done, as `chunk` is a view into its word list.
    CaptionText text;
    const std::optional<CaptionMoment> moment =
        caption_moment(project.elements, caption_chunk_size(style), t, text);
    // Between clips there is nothing to show, so the frame gets no caption and no empty box.
    if (!moment) return;
    const CaptionPlace place = caption_place(project.shape, rect);
    const std::span<const std::string_view> chunk = chunk_words(text, moment->chunk);
    if (style == CaptionStyle::Karaoke) {
        paint_karaoke(fonts, painter, place, chunk, moment->word);
    } else {
        paint_word_cells(fonts, painter, place, style, project.motion, chunk, *moment);
    }
}

}  // namespace tav
