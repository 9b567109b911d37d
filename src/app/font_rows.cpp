/*
 * Builds the font list's rows from five sources, filters them and works out the text each row
 * shows. build_font_rows clears the name table and then offers it every family in order of
 * precedence, so a later source can't replace an earlier row. Filtering then erases from that same
 * vector. Rows, table slots and many of the returned texts are views, so the font manager and the
 * buffers passed in must outlive their use.
 */
#include "app/font_rows.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <iterator>

#include <fmt/format.h>

#include "platform/unicode.h"
#include "render/fonts/builtin_fonts.h"
#include "render/fonts/font_registry.h"

namespace tav {
namespace {

constexpr std::array<std::string_view, 3> builtin_families{clean_family, pen_family,
                                                           typewriter_family};
// Stands in for an empty name, whose view may have no data and would read as a free slot.
constexpr std::string_view empty_name = "";

bool is_ascii(std::string_view text) {
    // char may be signed; without the cast, bytes from 0x80 up would be negative and pass as
    // ASCII.
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// `text` lower-cased into `out`: byte by byte when it is ASCII, where that is the full mapping,
// else through the Unicode case mapping.
void lower_into(std::string_view text, std::string& out) {
    if (!is_ascii(text)) {
        out = to_lower(text);
        return;
    }
    out.assign(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string_view recommended_category(std::string_view family) {
    const auto found = std::ranges::find(RECOMMENDED_FONTS, family, &RecommendedFont::family);
    return found != RECOMMENDED_FONTS.end() ? found->style : downloaded_font_category;
}

}  // namespace

void FontNames::clear(std::size_t expected) {
    // A power of two lets insert wrap with a mask, and doubling keeps the table at most half full:
    // 20 expected names give 40, rounded up to 64 slots.
    const std::size_t wanted = std::bit_ceil(std::max<std::size_t>(expected * 2, 16));
    if (slots_.size() < wanted) slots_.resize(wanted);
    std::ranges::fill(slots_, std::string_view());
    count_ = 0;
}

bool FontNames::insert(std::string_view name) {
    if (name.data() == nullptr) name = empty_name;
    // Keeps at least half the slots free, so the probe below always meets a free one and ends.
    // With 16 slots the 8th name still fits and the 9th grows the table to 32. A table never
    // cleared has no slots and grows here too, before the mask is taken.
    if (2 * (count_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    // Linear probing: a taken slot sends the search to the next one, from the last back to 0.
    // Names are never removed singly, so a free slot proves the name is absent.
    for (std::size_t at = std::hash<std::string_view>()(name) & mask;; at = (at + 1) & mask) {
        if (slots_[at].data() == nullptr) {
            slots_[at] = name;
            ++count_;
            return true;
        }
        if (slots_[at] == name) return false;
    }
}

void FontNames::grow() {
    std::vector<std::string_view> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(old.size() * 2, 16), std::string_view());
    // insert counts each name again. The mask has changed, so every name needs a new place; the
    // doubled table has room, so these inserts don't grow it again.
    count_ = 0;
    for (const std::string_view name : old)
        if (name.data() != nullptr) insert(name);
}

void push_unique_font(const FontRow& row, FontNames& seen, std::vector<FontRow>& rows) {
    if (seen.insert(row.family)) rows.push_back(row);
}

void build_font_rows(const FontManager& fonts, FontNames& seen, std::vector<FontRow>& rows) {
    rows.clear();
    // The sum counts duplicates as well, so it is an upper bound and the table doesn't grow during
    // the build.
    seen.clear(builtin_families.size() + fonts.downloaded.size() + RECOMMENDED_FONTS.size() +
               fonts.catalog.size() + fonts.system_fonts.size());
    for (const std::string_view family : builtin_families)
        push_unique_font({family, builtin_font_category, nullptr, FontRowKind::BuiltIn}, seen,
                         rows);
    // The map's keys are in byte order already.
    for (const auto& [family, file] : fonts.downloaded) {
        // family and file are references into the map, so the row's view and pointer stay good
        // after the loop; copies would leave them dangling.
        push_unique_font({family, recommended_category(family), &file, FontRowKind::WebFont}, seen,
                         rows);
    }
    // A family already downloaded is skipped here and in the catalogue, which keeps the row that
    // carries its file; the "Downloaded" filter depends on that.
    for (const RecommendedFont& font : RECOMMENDED_FONTS)
        push_unique_font({font.family, font.style, nullptr, FontRowKind::WebFont}, seen, rows);
    for (const WebFont& font : fonts.catalog)
        push_unique_font({font.family, font.category, nullptr, FontRowKind::WebFont}, seen, rows);
    for (const SystemFont& font : fonts.system_fonts)
        push_unique_font({font.family, local_font_category, &font.path, FontRowKind::Local}, seen,
                         rows);
}

bool font_row_listed(const FontRow& row, std::string_view lower_search, std::string_view category,
                     std::string& lower_family) {
    if (category == downloaded_font_category) {
        // Tested by kind and file, not by category, because a downloaded recommended font carries
        // its style: one styled "Script" is listed under both "Script" and "Downloaded".
        if (row.kind != FontRowKind::WebFont || row.file == nullptr) return false;
    } else if (category == local_font_category) {
        if (row.kind != FontRowKind::Local) return false;
    } else if (category != font_categories.front() && category != row.category) {
        return false;
    }
    if (lower_search.empty()) return true;
    lower_into(row.family, lower_family);
    return lower_family.find(lower_search) != std::string::npos;
}

void filter_font_rows(std::vector<FontRow>& rows, std::string_view search,
                      std::string_view category, FontFilter& filter) {
    // The search is lower-cased once, ahead of the loop; each row then reuses the one family
    // buffer.
    const std::string_view lower = lower_search(filter.search, search);
    std::erase_if(rows, [&](const FontRow& row) {
        return !font_row_listed(row, lower, category, filter.lower_family);
    });
}

bool font_row_drawable(const FontRow& row) {
    return row.kind == FontRowKind::BuiltIn || is_registered_font(row.family);
}

std::string_view shown_font_name(std::string_view family, std::string& buffer) {
    // The bytes of multi-byte UTF-8 characters are 0x80 and up, so replacing single bytes can't
    // split one; the cast keeps them from comparing as negative.
    const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (std::ranges::none_of(family, control)) return family;
    buffer.assign(family);
    std::ranges::replace_if(buffer, control, ' ');
    return buffer;
}

std::string_view font_row_mark(const FontRow& row, const FontManager& fonts, std::string& buffer) {
    // Comes first, so a family that is both pending and failed shows the download, not the old
    // failure.
    if (fonts.pending.contains(row.family)) return "Downloading…";
    if (const auto failed = fonts.failed.find(row.family); failed != fonts.failed.end())
        return failed->second;
    const bool available =
        row.kind != FontRowKind::WebFont || fonts.downloaded.contains(row.family);
    if (available) return row.category;
    buffer.clear();
    fmt::format_to(std::back_inserter(buffer), "{} · ⬇", row.category);
    return buffer;
}

}  // namespace tav
