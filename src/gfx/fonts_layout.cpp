/*
 * Breaks a job's sections into rows of glyphs, then gives the glyphs their pixels in a separate
 * step. lay_out() works out the geometry in points and leaves sections_ filled; add_ink() reads
 * sections_ for each glyph's family and size, so it must follow the lay_out() of the same job with
 * no other in between. layout() runs both, while measure() and measured() stop after the geometry.
 * Galleys of layout() and measured() are kept in one cache.
 */
#include "gfx/fonts.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace tav::gfx {
namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);

// The share of the free width that goes to the left of a row: centred, a row of 60 in a galley of
// 100 starts at 20.
float align_share(Align align) {
    switch (align) {
        case Align::left:
            return 0.0f;
        case Align::center:
            return 0.5f;
        case Align::right:
            return 1.0f;
    }
    return 0.0f;
}

}  // namespace

std::shared_ptr<const Galley> Fonts::layout(const LayoutJob& job, float pixels_per_point) {
    // A kept galley skips add_ink(), so its atlas rectangles must still hold: begin_fresh_frame()
    // empties this cache whenever it clears the atlas.
    if (auto kept = layouts_.find(job, pixels_per_point)) return kept;
    auto galley = std::make_shared<Galley>(lay_out(job));
    add_ink(*galley, pixels_per_point);
    layouts_.insert(job, pixels_per_point, galley);
    return galley;
}

Galley Fonts::measure(const LayoutJob& job) {
    return lay_out(job);
}

std::shared_ptr<const Galley> Fonts::measured(const LayoutJob& job) {
    // Kept apart from the laid-out galleys by a scale no ink is made for.
    if (auto kept = layouts_.find(job, 0.0f)) return kept;
    auto galley = std::make_shared<const Galley>(lay_out(job));
    layouts_.insert(job, 0.0f, galley);
    return galley;
}

// Walks the characters once and appends each to the open row. When one that is not white space
// would pass wrap_width, the row is cut at its latest white space and the rest starts the next
// row.
Galley Fonts::lay_out(const LayoutJob& job) {
    Galley galley;
    sections_.clear();
    galley.section_colors.reserve(job.sections.size());
    for (const TextSection& section : job.sections) {
        const uint32_t family = faces_.family(section.family);
        const LineMetrics& metrics = faces_.metrics(family);
        sections_.push_back(
            {family, section.size, metrics.ascent * section.size, metrics.height * section.size});
        galley.section_colors.push_back(section.color);
    }

    float top = 0.0f;
    // Ends `row`; a row without glyphs takes the row metrics of section `empty_section`.
    auto finish_row = [&](Row& row, std::size_t empty_section) {
        float ascent = 0.0f;
        float below = 0.0f;
        // Ascent and the part below the baseline are maximised separately, since glyphs of
        // different sizes in a row stand on one baseline.
        auto take = [&](const SectionFont& font) {
            ascent = std::max(ascent, font.ascent);
            below = std::max(below, font.height - font.ascent);
        };
        for (const Glyph& glyph : row.glyphs)
            take(sections_[glyph.section]);
        if (row.glyphs.empty() && empty_section < sections_.size()) take(sections_[empty_section]);
        // A fixed line height splits its difference from the natural height evenly above and
        // below: ascent 8 and below 2 in a line of 14 put the baseline at 8 + 2 = 10.
        const float natural = ascent + below;
        row.height = job.line_height.value_or(natural);
        row.baseline = ascent + (row.height - natural) / 2.0f;
        row.width = row.glyphs.empty() ? 0.0f : row.glyphs.back().x + row.glyphs.back().advance;
        row.top = top;
        top += row.height;
        galley.rows.push_back(std::move(row));
        row = Row{};
    };

    Row row;
    float x = 0.0f;
    // The latest run of white space after the row's first glyph, where the row may wrap.
    std::size_t break_start = none;
    std::size_t break_end = none;
    std::size_t run_start = none;
    bool after_space = false;
    std::size_t section_index = 0;
    for (; section_index < job.sections.size(); ++section_index) {
        const std::string& text = job.sections[section_index].text;
        const SectionFont& font = sections_[section_index];
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const auto length = static_cast<int32_t>(text.size());
        for (int32_t i = 0; i < length;) {
            UChar32 chr;
            // Ill-formed UTF-8 becomes U+FFFD and still moves i forward, so the loop ends on any
            // bytes.
            U8_NEXT_OR_FFFD(bytes, i, length, chr);
            if (chr == '\n') {
                finish_row(row, section_index);
                x = 0.0f;
                break_start = break_end = run_start = none;
                after_space = false;
                continue;
            }
            const GlyphRef ref = faces_.glyph(font.family, static_cast<char32_t>(chr));
            const float advance = ref.advance_em * font.size;
            const bool space = u_isUWhiteSpace(chr);
            // White space never wraps and may hang past the width. The test repeats because a word
            // carried to a new row may still be too wide with this character. An empty row takes
            // any glyph, so a width below one glyph cannot loop forever.
            while (!space && !row.glyphs.empty() && x + advance > job.wrap_width) {
                // With no white space to break at, the word is split just before this character.
                if (break_start == none) {
                    finish_row(row, section_index);
                    x = 0.0f;
                    break;
                }
                Row next;
                // The white space itself falls out of both rows. With advances of 10 and a width
                // of 45, the "d" of "ab cd" arrives at x = 40: the row keeps "ab", "c" moves from
                // 30 to 0, and x becomes 10 for "d".
                next.glyphs.assign(row.glyphs.begin() + static_cast<std::ptrdiff_t>(break_end),
                                   row.glyphs.end());
                // When this character is the first after the white space, nothing is carried over,
                // and shifting by x itself brings x to 0.
                const float shift = next.glyphs.empty() ? x : next.glyphs.front().x;
                for (Glyph& glyph : next.glyphs)
                    glyph.x -= shift;
                x -= shift;
                row.glyphs.resize(break_start);
                finish_row(row, section_index);
                row = std::move(next);
                break_start = break_end = run_start = none;
            }
            const std::size_t index = row.glyphs.size();
            row.glyphs.push_back({.chr = static_cast<char32_t>(chr),
                                  .x = x,
                                  .advance = advance,
                                  .section = static_cast<uint32_t>(section_index),
                                  .ink = {},
                                  .atlas = {}});
            x += advance;
            if (space) {
                if (!after_space) run_start = index;
                // White space that opens a row is no place to break, as it would leave an empty
                // row behind. Each further space of a run moves break_end along, so the whole run
                // is dropped.
                if (run_start > 0) {
                    break_start = run_start;
                    break_end = index + 1;
                }
            }
            after_space = space;
        }
    }
    // The last row is closed even without glyphs, so empty text or text ending in a newline still
    // gets a row, with the height of the last section's font.
    finish_row(row, section_index == 0 ? 0 : section_index - 1);

    float width = 0.0f;
    for (const Row& done : galley.rows)
        width = std::max(width, done.width);
    const float share = align_share(job.align);
    for (Row& done : galley.rows)
        done.left = (width - done.width) * share;
    galley.size = {width, top};
    return galley;
}

void Fonts::add_ink(Galley& galley, float pixels_per_point) {
    galley.pixels_per_point = pixels_per_point;
    for (Row& row : galley.rows) {
        const float baseline = (row.top + row.baseline) * pixels_per_point;
        for (Glyph& glyph : row.glyphs) {
            const SectionFont& font = sections_[glyph.section];
            const GlyphImage& image = faces_.image(faces_.glyph(font.family, glyph.chr),
                                                   font.size * pixels_per_point, atlas_);
            // A glyph without ink or room keeps its empty rectangles but still has its advance.
            if (image.atlas.width() <= 0.0f) continue;
            // The bitmap on whole pixels of the galley, as FreeType drew it.
            const float pen = (row.left + glyph.x) * pixels_per_point;
            // Ink is stored relative to the unrounded pen, so the rounding goes in as a
            // correction: a pen at 10.3 pixels with an offset of 1 stores 0.7, which lands on
            // pixel 11.
            const Vec2 min{std::round(pen) - pen + image.offset.x,
                           std::round(baseline) - baseline + image.offset.y};
            glyph.ink = {{min.x / pixels_per_point, min.y / pixels_per_point},
                         {(min.x + image.atlas.width()) / pixels_per_point,
                          (min.y + image.atlas.height()) / pixels_per_point}};
            glyph.atlas = image.atlas;
        }
    }
}

}  // namespace tav::gfx
