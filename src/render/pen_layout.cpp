/*
 * Lays text out as handwriting strokes and caches the result by text. A layout is built line by
 * line: characters are decoded, their glyphs placed at a running x, and word and glyph starts
 * recorded; ink bounds and stroke timing follow once all strokes stand. Finished layouts are
 * immutable and shared between callers, with a mutex guarding the map alone.
 */
#include "render/pen_layout.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/text_hash.h"
#include "render/pen_font_p.h"

namespace tav {
namespace {

// The cache is emptied before it would hold more than this many texts and one more.
constexpr std::size_t cache_limit = 256;

PenLayout build_layout(std::string_view text) {
    const std::vector<PenGlyph>& font = pen_font();
    PenLayout layout;
    float width = 0.0f;
    std::size_t lines = 0;
    std::size_t line_start = 0;
    // Runs at least once, so an empty text still has one line, and "a\n" has two.
    for (;;) {
        const std::size_t line_end = std::min(text.find('\n', line_start), text.size());
        const float y = pen_line_height * static_cast<float>(lines) + pen_baseline;
        float x = 0.0f;
        bool in_word = false;
        const auto end = static_cast<int32_t>(line_end);
        for (auto at = static_cast<int32_t>(line_start); at < end;) {
            UChar32 c;
            // Moves `at` past the whole character; malformed bytes come out as U+FFFD, which
            // pen_glyph replaces like other characters the font lacks.
            U8_NEXT_OR_FFFD(text.data(), at, end, c);
            const PenGlyph* glyph = pen_glyph(font, static_cast<char32_t>(c));
            if (glyph == nullptr) continue;
            const float advance = glyph->right - glyph->left;
            if (u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) {
                x += advance;
                in_word = false;
                continue;
            }
            // Word starts index glyphs, and glyph starts index strokes. For "ab c" the word starts
            // are 0 and 2, since white space adds no glyph entry. Both must be recorded before
            // this glyph's strokes are appended.
            if (!in_word) layout.word_starts.push_back(layout.glyph_starts.size());
            layout.glyph_starts.push_back(layout.strokes.size());
            for (const PenStroke& stroke : glyph->strokes) {
                PenStroke& placed = layout.strokes.emplace_back();
                placed.reserve(stroke.size());
                // Subtracting the left side puts the glyph's left edge at x, whatever origin its
                // points use.
                for (Vec2 p : stroke)
                    placed.push_back({p.x - glyph->left + x, p.y + y});
            }
            in_word = true;
            x += advance;
        }
        width = std::max(width, x);
        ++lines;
        if (line_end == text.size()) break;
        line_start = line_end + 1;
    }
    // Keeps the width above zero for a text with no advance.
    layout.width = std::max(width, 1.0f);
    layout.height = pen_line_height * static_cast<float>(lines);
    const float reach = pen_width_per_size * pen_units_per_size;
    // Starts from the full layout box, so strokes can only widen the ink bounds, never shrink
    // them.
    layout.ink = {0.0f, 0.0f, layout.width, layout.height};
    for (const PenStroke& stroke : layout.strokes) {
        for (const Vec2 p : stroke) {
            layout.ink = {
                std::min(layout.ink.min_x, p.x - reach), std::min(layout.ink.min_y, p.y - reach),
                std::max(layout.ink.max_x, p.x + reach), std::max(layout.ink.max_y, p.y + reach)};
        }
    }
    layout.timing = time_strokes(layout.strokes);
    return layout;
}

struct Cache {
    std::mutex mutex;
    // The transparent hash and comparison let a string_view be looked up without building a
    // string.
    std::unordered_map<std::string, std::shared_ptr<const PenLayout>, TextHash, std::equal_to<>>
        layouts;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

}  // namespace

std::shared_ptr<const PenLayout> layout_pen_text(std::string_view text) {
    Cache& shared = cache();
    {
        std::lock_guard lock(shared.mutex);
        if (auto found = shared.layouts.find(text); found != shared.layouts.end()) {
            return found->second;
        }
    }
    // Built without the lock: two callers may build the same text, and the later one's stays.
    auto layout = std::make_shared<const PenLayout>(build_layout(text));
    std::lock_guard lock(shared.mutex);
    // Clearing drops only the cache's references; layouts that callers still hold stay alive
    // through their shared pointers.
    if (shared.layouts.size() > cache_limit) shared.layouts.clear();
    shared.layouts.insert_or_assign(std::string(text), layout);
    return layout;
}

std::vector<std::size_t> word_stroke_starts(const PenLayout& layout) {
    // One entry per word, in text order, so the result is empty for blank text.
    std::vector<std::size_t> starts;
    starts.reserve(layout.word_starts.size());
    for (std::size_t word = 0; word < layout.word_starts.size(); ++word)
        starts.push_back(word_stroke_start(layout, word));
    return starts;
}

}  // namespace tav
