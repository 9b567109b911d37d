/*
 * Parses the embedded handwriting font into glyphs and finds the glyph for a character. Line ends
 * are stripped first, so the reader walks one continuous text in which each record's pair count
 * says where the next header starts. Lookup relies on record order alone: a glyph's position
 * stands for its character code.
 */
#include "render/pen_font_p.h"

#include <algorithm>
#include <optional>
#include <string>

#include "embedded/pen_font_data.h"
#include "embedded/pen_font_notice.h"

namespace tav {
namespace {

constexpr std::size_t header_size = 8;  // glyph number (5 characters), pair count (3)
constexpr char32_t first_code = 32;
constexpr std::size_t question_mark = '?' - first_code;

std::string_view as_text(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// An unsigned decimal, blanks around it and a leading plus sign allowed.
std::optional<std::size_t> read_count(std::string_view field) {
    while (!field.empty() && is_blank(field.front()))
        field.remove_prefix(1);
    while (!field.empty() && is_blank(field.back()))
        field.remove_suffix(1);
    if (!field.empty() && field.front() == '+') field.remove_prefix(1);
    if (field.empty()) return std::nullopt;
    std::size_t value = 0;
    for (char c : field) {
        if (c < '0' || c > '9') return std::nullopt;
        // Has no overflow check; the parser passes fields of at most three characters, so values
        // stay within 999.
        value = value * 10 + static_cast<std::size_t>(c - '0');
    }
    return value;
}

// A coordinate letter: its code less that of 'R'.
float coordinate(char letter) {
    // 'R' is the origin: 'M' gives -5 and 'W' gives 5.
    return static_cast<float>(static_cast<int>(static_cast<unsigned char>(letter)) - 'R');
}

PenGlyph read_glyph(std::string_view data) {
    // The first pair holds the left and right sides, not a point, so data must have at least two
    // characters.
    PenGlyph glyph{.strokes = {}, .left = coordinate(data[0]), .right = coordinate(data[1])};
    std::vector<PenStroke> strokes(1);
    for (std::size_t at = 2; at + 1 < data.size(); at += 2) {
        // This pair lifts the pen and starts a new stroke; it must be tested before decoding, or
        // it would become the point (-50, 0).
        if (data[at] == ' ' && data[at + 1] == 'R') {
            strokes.emplace_back();
        } else {
            strokes.back().push_back({coordinate(data[at]), coordinate(data[at + 1])});
        }
    }
    for (PenStroke& stroke : strokes) {
        // Drops runs too short to draw, including the empty first one of a glyph without points,
        // such as a blank.
        if (stroke.size() >= 2) glyph.strokes.push_back(std::move(stroke));
    }
    return glyph;
}

}  // namespace

std::vector<PenGlyph> parse_pen_font(std::string_view source) {
    std::string text;
    text.reserve(source.size());
    std::ranges::copy_if(source, std::back_inserter(text),
                         [](char c) { return c != '\r' && c != '\n'; });
    std::vector<PenGlyph> glyphs;
    std::size_t pos = 0;
    // pos never passes the end, thanks to the min below, so this unsigned subtraction cannot wrap.
    while (text.size() - pos >= header_size) {
        const std::optional<std::size_t> pairs =
            read_count(std::string_view(text).substr(pos + 5, 3));
        if (!pairs) {
            ++pos;
            continue;
        }
        // The count includes the pair of sides: 9 pairs mean 18 characters, of which 16 are points
        // or pen lifts. A record cut off by the end of the text yields a shorter view.
        const std::string_view data = std::string_view(text).substr(pos + header_size, 2 * *pairs);
        pos = std::min(pos + header_size + 2 * *pairs, text.size());
        if (data.size() >= 2) glyphs.push_back(read_glyph(data));
    }
    return glyphs;
}

std::string_view pen_font_text() {
    return as_text(embedded::pen_font_data());
}

std::string_view pen_font_notice() {
    return as_text(embedded::pen_font_notice());
}

const std::vector<PenGlyph>& pen_font() {
    static const std::vector<PenGlyph> font = parse_pen_font(pen_font_text());
    return font;
}

const PenGlyph* pen_glyph(std::span<const PenGlyph> font, char32_t c) {
    // The lower bound is tested first because the unsigned subtraction would wrap for codes below
    // 32.
    if (c >= first_code && c - first_code < font.size()) return &font[c - first_code];
    if (font.size() > question_mark) return &font[question_mark];
    return nullptr;
}

}  // namespace tav
