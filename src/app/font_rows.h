#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/search_cache.h"
#include "model/enum_words.h"
#include "render/fonts/font_manager.h"

namespace tav {

// The Fonts window's list without its widgets: the rows, the categories of the filter, and what
// each row shows. The recommended web fonts are RECOMMENDED_FONTS.

enum class FontRowKind : uint8_t { BuiltIn, WebFont, Local };

// One row of the list. Its views point into the font manager and the tables it was built from,
// so a row is good until the manager next changes: the list is built again every frame.
struct FontRow {
    std::string_view family;                      // as shown and as stored in items
    std::string_view category;                    // shown at the right and matched by the filter
    const std::filesystem::path* file = nullptr;  // the downloaded or installed font file
    FontRowKind kind = FontRowKind::WebFont;
};

// The filter's entries in menu order. "All" keeps every row, "Downloaded" the web fonts with a
// file, "On this computer" the installed ones, any other the rows of that category.
inline constexpr std::array<std::string_view, 9> font_categories{
    "All",    "Handwriting", "Display",    "Sans serif",       "Serif",
    "Script", "Monospace",   "Downloaded", "On this computer",
};

inline constexpr std::string_view builtin_font_category = "Built in";
inline constexpr std::string_view downloaded_font_category = "Downloaded";
inline constexpr std::string_view local_font_category = "On this computer";

// The family names met while the list is built: an open-addressed table of views that keeps its
// memory when cleared, so a frame's list costs no allocation once the table has grown.
class FontNames {
  public:
    // Forgets every name; room for `expected` names without growing.
    void clear(std::size_t expected);
    // Adds `name` (compared byte for byte); false when it was there already.
    bool insert(std::string_view name);

  private:
    void grow();

    std::vector<std::string_view> slots_;  // a view without data is a free slot
    std::size_t count_ = 0;
};

// Appends `row` unless a row of the same family was appended since `seen` was cleared.
void push_unique_font(const FontRow& row, FontNames& seen, std::vector<FontRow>& rows);

// Every row of the list into `rows` (replaced, memory kept), the first row of a family winning:
// the built-in families ("Built in"), the downloaded fonts by name in byte order (under their
// recommended category, else "Downloaded"), the recommended fonts, the catalogue, then the
// installed fonts ("On this computer").
void build_font_rows(const FontManager& fonts, FontNames& seen, std::vector<FontRow>& rows);

// What filtering keeps from frame to frame, held by the list's owner: the search lower-cased, and
// room for a family lower-cased.
struct FontFilter {
    SearchCache search;
    std::string lower_family;
};

// Whether `row` passes `category` and a search already lower-cased (empty: every row); the
// family is lower-cased into `lower_family`.
bool font_row_listed(const FontRow& row, std::string_view lower_search, std::string_view category,
                     std::string& lower_family);

// Keeps the rows whose lower-cased family holds `search` lower-cased (full Unicode, any letter
// case as typed) and that pass `category`, in order.
void filter_font_rows(std::vector<FontRow>& rows, std::string_view search,
                      std::string_view category, FontFilter& filter);

// Whether the row can be previewed in its own face: the built-in families always, any other once
// the font registry holds it.
bool font_row_drawable(const FontRow& row);

// The family as a row shows it: each control character (a line break, a tab, NUL) a space, so a
// strange name stays on its one line. A view into `family` or `buffer`.
std::string_view shown_font_name(std::string_view family, std::string& buffer);

// The row's mark, the first that applies: "Downloading…" while the family is on its way, its
// failure text, its category when the font is at hand (built in, downloaded or installed), else
// "{category} · ⬇". A view into the manager, the row, or `buffer`.
std::string_view font_row_mark(const FontRow& row, const FontManager& fonts, std::string& buffer);

}  // namespace tav
