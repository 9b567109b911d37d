#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <numbers>
#include <string_view>
#include <vector>

#include "base/saturate.h"
#include "base/vec2_ops.h"
#include "model/easing.h"
#include "platform/unicode.h"
#include "render/content_painters_p.h"
#include "render/fonts/painted_line.h"
#include "render/item_colours.h"
#include "render/text_block.h"
#include "render/text_fonts_p.h"

namespace tav {
namespace {

// Below this font size (painter units) a text is not painted.
constexpr float min_font_size = 0.5f;
// Writing with the pen: the shown part of the pen's row reaches this many font sizes beyond the
// row, and the pen bobs up to this share of the row's height, one and a half times a glyph.
constexpr float pen_clip_margin = 1.0f;
constexpr float pen_bob = 0.18f;
constexpr float pen_bobs_per_glyph = 1.5f;
// Drawing a turned text: the pen stands this share of the font size above the last row's bottom.
constexpr float pen_lift = 0.15f;
// The typewriter's caret, in shares of the font size and of a line's height.
constexpr float caret_width = 0.06f;
constexpr float min_caret_width = 1.5f;  // painter units
constexpr float caret_height = 0.76f;
constexpr float caret_gap = 0.05f;
constexpr float caret_drop = 0.12f;
// Rising words and characters: how many are in motion at once.
constexpr float words_in_motion = 1.5f;
constexpr float characters_in_motion = 6.0f;

// What an item's text is laid out with: its font at its size in the painter, for the painter's
// pixel scale, through this thread's font context.
struct TypesetFont {
    FontContext& fonts;
    FontId font;
    float pixels_per_point = 1.0f;
};

// `text` laid out unwrapped, in white for the painter to tint. The font context keeps what it
// laid out while frames use it, so text that stays on the board is not laid out again.
std::shared_ptr<const gfx::Galley> lay_out(const TypesetFont& with, std::string_view text) {
    return lay_out_line(with.fonts, text, with.font.size, with.pixels_per_point, with.font.family);
}

bool is_white_space(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c));
}

// Where the text stands: its top-left corner, turned with it about the item's centre.
struct TextPlace {
    Vec2 corner;
    float angle = 0.0f;
    float line_height = 0.0f;  // the whole text's height shared by its lines
    float font_size = 0.0f;    // painter units
};

// The byte at which line `line` (counted from 0) of the text starts; the lines end at line feeds.
std::size_t line_start(std::string_view text, std::size_t line) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < line && at < text.size(); ++i)
        at = std::min(text.find('\n', at), text.size()) + 1;
    return std::min(at, text.size());
}

// The pen writes an unturned text glyph by glyph: the rows before its own whole, its own row up
// to the pen.
PaintedContent write_with_pen(gfx::Painter& painter, const TypesetFont& with, std::string_view text,
                              const gfx::Galley& whole, const TextPlace& place, float c,
                              gfx::Color32 ink) {
    std::vector<GlyphSpan> spans;
    glyph_spans(whole, spans);
    if (spans.empty()) return {};
    const std::size_t n = spans.size();
    const float g = c * static_cast<float>(n);
    const std::size_t i = std::min(saturate_cast<std::size_t>(std::floor(g)), n - 1);
    const float f = c >= 1.0f ? 1.0f : g - static_cast<float>(i);
    const GlyphSpan span = spans[i];
    const gfx::Row& row = whole.rows[span.row];
    const float top = row.top;
    const float bottom = row.top + row.height;
    const Vec2 a = place.corner;
    const float px = place.font_size;

    const std::size_t start = line_start(text, span.row);
    if (span.row > 0)
        paint_text_block(painter, lay_out(with, text.substr(0, start - 1)), a, ink, 0.0f);
    const std::string_view line = text.substr(start, text.find('\n', start) - start);
    const std::shared_ptr<const gfx::Galley> current = lay_out(with, line);
    const float pen_x = a.x + span.left + f * (span.right - span.left);
    gfx::Painter up_to_pen =
        painter.child({{a.x + row.left - pen_clip_margin * px, a.y + top - pen_clip_margin * px},
                       {pen_x, a.y + top + current->size.y + pen_clip_margin * px}});
    paint_text_block(up_to_pen, current, {a.x, a.y + top}, ink, 0.0f);

    const float bob = std::sin(2.0f * std::numbers::pi_v<float> * pen_bobs_per_glyph * f);
    return {.tip = Vec2{pen_x, a.y + (top + bottom) / 2.0f + pen_bob * (bottom - top) * bob}};
}

// The first characters of the text, as many as the content's share of them: with the caret after
// them, or with the pen there.
PaintedContent type_out(gfx::Painter& painter, const TypesetFont& with, std::string_view text,
                        const TextPlace& place, float c, gfx::Color32 ink, bool caret) {
    const float n = static_cast<float>(char_count(text));
    const std::string_view shown = cut_chars(text, saturate_cast<std::size_t>(std::floor(n * c)));
    const std::shared_ptr<const gfx::Galley> galley = lay_out(with, shown);
    paint_text_block(painter, galley, place.corner, ink, place.angle);

    // The right end, top and bottom of the last row.
    float end = 0.0f;
    float top = 0.0f;
    float bottom = place.line_height;
    if (!galley->rows.empty()) {
        const gfx::Row& last = galley->rows.back();
        end = last.left + last.width;
        top = last.top;
        bottom = last.top + last.height;
    }
    const float px = place.font_size;
    const auto at = [&place](Vec2 offset) { return place.corner + turned(offset, place.angle); };
    if (!caret) return {.tip = at({end, bottom - pen_lift * px})};

    const float w = std::fmax(caret_width * px, min_caret_width);
    const float h = caret_height * place.line_height;
    const Vec2 corner{end + caret_gap * px, top + caret_drop * place.line_height};
    painter.add_convex_polygon({at(corner), at({corner.x + w, corner.y}),
                                at({corner.x + w, corner.y + h}), at({corner.x, corner.y + h})},
                               ink);
    return {};
}

// Calls `unit(line, start, end, glyph)` for every unit in text order, with the unit's line, its
// bytes and the index of its first glyph in the line's layout, until `unit` returns false.
template <class Unit>
void for_each_unit(std::string_view text, bool words, Unit&& unit) {
    std::size_t line = 0;
    std::size_t glyph = 0;
    std::size_t start = std::string_view::npos;  // of the unit being read
    std::size_t start_glyph = 0;
    for (std::size_t at = 0; at <= text.size();) {
        const bool end_of_text = at == text.size();
        const TextChar c = end_of_text ? TextChar{U' ', 0} : char_at(text, at);
        const bool blank = is_white_space(c.code);  // line feeds too
        if (start != std::string_view::npos && (blank || !words)) {
            if (!unit(line, start, at, start_glyph)) return;
            start = std::string_view::npos;
        }
        if (end_of_text) return;
        if (!blank && start == std::string_view::npos) {
            start = at;
            start_glyph = glyph;
        }
        at += c.size;
        ++glyph;
        if (c.code == U'\n') {
            ++line;
            glyph = 0;
        }
    }
}

// Words or characters rise into place one after another, fading in as they come.
void rise_units(gfx::Painter& painter, const TypesetFont& with, std::string_view text,
                const TextPlace& place, float c, bool words, const ContentRequest& request) {
    std::size_t n = 0;
    for_each_unit(text, words, [&n](std::size_t, std::size_t, std::size_t, std::size_t) {
        ++n;
        return true;
    });
    const float in_motion = words ? words_in_motion : characters_in_motion;
    const float h = c * (static_cast<float>(std::max<std::size_t>(n, 1)) + in_motion);
    const Motion motion = request.context.motion;

    std::size_t index = 0;
    std::size_t laid_line = std::string_view::npos;
    std::shared_ptr<const gfx::Galley> line_galley;
    for_each_unit(
        text, words, [&](std::size_t line, std::size_t start, std::size_t end, std::size_t glyph) {
            // Later units have come less far: once one has not started, none has.
            const float f = clamp01((h - static_cast<float>(index++)) / in_motion);
            if (!(f > 0.0f)) return false;
            if (line != laid_line) {
                const std::size_t from = line_start(text, line);
                line_galley = lay_out(with, text.substr(from, text.find('\n', from) - from));
                laid_line = line;
            }
            float x = 0.0f;
            if (!line_galley->rows.empty() && glyph < line_galley->rows.front().glyphs.size()) {
                const gfx::Row& row = line_galley->rows.front();
                x = row.left + row.glyphs[glyph].x;
            }
            const float u = motion == Motion::Calm ? smooth(f) : entrance_ease(motion, f);
            const Vec2 offset{x, static_cast<float>(line) * place.line_height +
                                     place.font_size * (1.0f - u) * text_rise_depth};
            paint_text_block(
                painter, lay_out(with, text.substr(start, end - start)),
                place.corner + turned(offset, place.angle),
                colour_with_alpha(request.element.color, smooth(f) * request.transform.alpha),
                place.angle);
            return true;
        });
}

}  // namespace

PaintedContent paint_typeset_text(gfx::Painter& painter, const ContentRequest& request,
                                  const Text& text) {
    const ItemTransform& t = request.transform;
    const float px = request.pixels_per_unit * request.element.scale * text.size * t.scale;
    // Too small to read, or no size at all: nothing shows, and no mark goes over it.
    if (!(px >= min_font_size) || !std::isfinite(px)) return {.shown = false};

    const TypesetFont with{.fonts = request.context.fonts,
                           .font = font_id_for_family(text.font, px),
                           .pixels_per_point = painter.pixels_per_point()};
    const std::shared_ptr<const gfx::Galley> whole = lay_out(with, text.text);
    const Vec2 size = whole->size;
    const auto lines = static_cast<float>(std::ranges::count(text.text, '\n') + 1);
    // Centred on the item and turned about its centre.
    const TextPlace place{.corner = t.centre + turned({-size.x / 2.0f, -size.y / 2.0f}, t.rotation),
                          .angle = t.rotation,
                          .line_height = size.y / lines,
                          .font_size = px};
    const float c = clamp01(request.content);

    if (request.progress < 1.0f) {
        switch (request.reveal) {
            case Reveal::Draw:
                if (t.rotation == 0.0f) {
                    return write_with_pen(painter, with, text.text, *whole, place, c, request.ink);
                }
                return type_out(painter, with, text.text, place, c, request.ink, false);
            case Reveal::Typewriter:
                return type_out(painter, with, text.text, place, c, request.ink, true);
            case Reveal::WordByWord:
            case Reveal::Cascade:
                rise_units(painter, with, text.text, place, c, request.reveal == Reveal::WordByWord,
                           request);
                return {};
            case Reveal::Fade:
            case Reveal::MoveIn:
            case Reveal::SlideDown:
            case Reveal::FromLeft:
            case Reveal::FromRight:
            case Reveal::ZoomIn:
            case Reveal::Pop:
            case Reveal::Spin:
            case Reveal::Wipe:
            case Reveal::Instant:
            case Reveal::Stages:
            case Reveal::FromAnchor:
            case Reveal::Glide:
            case Reveal::Carry:  // whole; the pose moves, fades or uncovers it
                break;
        }
    }
    paint_text_block(painter, whole, place.corner, request.ink, place.angle);
    return {};
}

}  // namespace tav
