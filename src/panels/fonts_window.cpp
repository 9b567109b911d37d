/*
 * Draws the font picker: a search field with a category list, a status note and a scrolling list
 * of fonts previewed in their own faces. In each frame the rows are rebuilt and filtered from the
 * current search and category, then only those in view are drawn. Row fills and plain texts go to
 * ImGui directly, while previews collect in one painter that is handed over after the last row. A
 * click applies nothing by itself; it leaves the family's name in FontsFrame for the caller.
 */
#include "panels/fonts_window.h"

#include <string_view>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "gfx/painter.h"
#include "panels/combo_box.h"
#include "panels/font_preview.h"
#include "panels/gl_painter.h"
#include "panels/panel_lines.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"

namespace tav {
namespace {

constexpr float font_search_width = 200.0f;
constexpr float font_category_width = 130.0f;

constexpr float font_row_height = 40.0f;      // before the item spacing
// Four points less than the row's height, which leaves a strip between neighbouring rows that is
// neither filled nor clickable.
constexpr float font_row_box_height = 36.0f;  // the part that is filled and clicked
constexpr float font_row_inset = 8.0f;        // of the texts from the row's ends
constexpr float font_row_radius = 6.0f;
constexpr float font_preview_size = 20.0f;
constexpr ImU32 font_row_fill = IM_COL32(253, 232, 218, 255);
constexpr ImU32 font_name_colour = IM_COL32(30, 30, 30, 255);
constexpr ImU32 font_mark_colour = IM_COL32(120, 120, 120, 255);
const gfx::Color32 font_preview_colour = gfx::premultiplied(30, 30, 30, 255);

std::string_view catalog_note(CatalogStatus status) {
    switch (status) {
        case CatalogStatus::loading:
            return "Loading the Google Fonts list…";
        case CatalogStatus::offline:
            return "Google Fonts list unavailable (offline?). Recommended fonts still work when "
                   "online.";
        default:
            return "Picking a font downloads it once, then it works offline.";
    }
}

// `text` in the current font and text colour at `pos`, cut at `clip`; "#" shows as itself.
void row_text(ImVec2 pos, const char* text, const ImRect& clip) {
    // The final true intersects the rectangle with the clip already in force, so a row half
    // scrolled out of the list does not spill over its edge.
    ImGui::PushClipRect(clip.Min, clip.Max, true);
    ImGui::RenderText(pos, text, nullptr, false);
    ImGui::PopClipRect();
}

// One row at the cursor. Its preview in its own face goes into `painter`; true when it painted.
bool font_row(GuiCtx& ctx, const FontManager& fonts, const FontRow& row, FontsFrame& frame,
              gfx::Painter& painter) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImVec2 at = window->DC.CursorPos;
    const float width = ImGui::GetContentRegionAvail().x;
    const ImRect box(at, ImVec2(at.x + width, at.y + font_row_box_height));
    // Moves the cursor by the full row height, not the height of the box. The list's clipper
    // counts on this same step, so the two must change together.
    ImGui::ItemSize(ImVec2(width, font_row_height));
    // By the family's bytes: a family is listed once, and "#" in a name means nothing.
    const ImGuiID id = ImHashData(row.family.data(), row.family.size(), window->IDStack.back());
    ImGui::KeepAliveID(id);
    // A clipped row stops here; the cursor has already moved on, so the layout stays right.
    if (!ImGui::ItemAdd(box, id)) return false;
    bool hovered = false;
    bool held = false;
    // Stores a string of its own, so the choice does not depend on the row list, which is rebuilt
    // each frame.
    if (ImGui::ButtonBehavior(box, id, &hovered, &held)) frame.chosen = std::string(row.family);
    // Drawn before the texts, as later entries in the draw list cover earlier ones.
    if (hovered || frame.current_font == row.family)
        window->DrawList->AddRectFilled(box.Min, box.Max, font_row_fill, font_row_radius);
    const float middle = (box.Min.y + box.Max.y) / 2.0f;

    ImGui::PushFont(ui_font(TextStyle::small));
    // The mark is measured before the name is drawn because its left edge limits the name's room.
    // In a box from 0 to 400, a mark 60 wide starts at 332 and the main text ends at 324.
    const char* mark = ui_text(font_row_mark(row, fonts, frame_string()));
    const ImVec2 mark_size = ImGui::CalcTextSize(mark, nullptr, false);
    const ImVec2 mark_at(box.Max.x - font_row_inset - mark_size.x, middle - mark_size.y / 2.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, font_mark_colour);
    row_text(mark_at, mark, box);
    ImGui::PopStyleColor();
    ImGui::PopFont();

    // The main text stops short of the mark.
    const ImRect main(box.Min, ImVec2(mark_at.x - font_row_inset, box.Max.y));
    const ImVec2 start(box.Min.x + font_row_inset, middle);
    const std::string_view shown = shown_font_name(row.family, frame_string());
    if (font_row_drawable(row)) {
        // The child painter confines the preview to the main area, so a long sample is cut before
        // it reaches the mark.
        gfx::Painter inside = painter.child({{main.Min.x, main.Min.y}, {main.Max.x, main.Max.y}});
        paint_font_preview(inside, ctx.gui.fonts, row.family, shown, frame.sample,
                           font_preview_size, {start.x, start.y}, font_preview_colour);
        return true;
    }
    // Without a drawable face the name is written in the panel's title font, with no sample. This
    // goes through ImGui, so the function returns false and the shared painter gains nothing from
    // this row.
    ImGui::PushFont(ui_font(TextStyle::panel_title));
    const char* name = ui_text(shown);
    const float name_height = ImGui::CalcTextSize(name, nullptr, false).y;
    ImGui::PushStyleColor(ImGuiCol_Text, font_name_colour);
    row_text(ImVec2(start.x, middle - name_height / 2.0f), name, main);
    ImGui::PopStyleColor();
    ImGui::PopFont();
    return false;
}

}  // namespace

// Edits both values in place. `category` is an index into `font_categories`.
void fonts_search_bar(std::string& search, std::size_t& category) {
    ImGui::SetNextItemWidth(font_search_width);
    ui_input_text("##font_search", search, 0, "🔍 Search 1,900+ fonts");
    ImGui::SameLine();
    // An index past the end falls back to the first entry. This must run before the early return
    // below, since fonts_window_body also indexes the table with `category` after this call.
    if (category >= font_categories.size()) category = 0;
    // A closed list returns here without EndCombo, which ImGui wants only after a combo that did
    // open.
    if (!begin_combo("##font_category", font_categories[category], font_category_width)) return;
    for (std::size_t k = 0; k < font_categories.size(); ++k) {
        const bool selected = k == category;
        if (ImGui::Selectable(ui_text(font_categories[k]), selected)) category = k;
        if (selected) ImGui::SetItemDefaultFocus();
    }
    ImGui::EndCombo();
}

void font_row_list(GuiCtx& ctx, const FontManager& fonts, std::span<const FontRow> rows,
                   FontsFrame& frame) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // An empty list or a window that is skipping its items needs neither painter nor clipper.
    if (window->SkipItems || rows.empty()) return;
    const ImRect& clip = window->ClipRect;
    gfx::Painter painter({{clip.Min.x, clip.Min.y}, {clip.Max.x, clip.Max.y}},
                         ImGui::GetIO().DisplayFramebufferScale.x);
    bool painted = false;
    ImGuiListClipper clipper;
    // The clipper works out the visible range from a uniform height, the row's 40 plus the item
    // spacing. With a spacing of 4 that is 44, so a view 440 high needs about ten rows however
    // long the list is.
    clipper.Begin(static_cast<int>(rows.size()), font_row_height + ImGui::GetStyle().ItemSpacing.y);
    while (clipper.Step()) {
        for (int k = clipper.DisplayStart; k < clipper.DisplayEnd; ++k)
            painted |= font_row(ctx, fonts, rows[static_cast<std::size_t>(k)], frame, painter);
    }
    clipper.End();
    // After every row's fill and texts, so the previews lie on top.
    if (painted) paint_in_window(std::move(painter));
}

// Order matters here: the search bar updates the search and category first, the rows are then
// built and filtered with them, and the list is drawn last from the filtered result.
void fonts_window_body(EditorApp& app, GuiCtx& ctx, std::size_t& category, FontsFrame& frame) {
    ImGui::PushFont(ui_font(TextStyle::body));
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::normal));
    push_window_field_fill();
    fonts_search_bar(app.fonts_window.search, category);
    // Takes off the field fill only; the text colour pushed before it stays until the end of the
    // window.
    ImGui::PopStyleColor();
    wrapped_note(catalog_note(app.fonts.catalog_status), TextStyle::small,
                 text_colour(TextTone::weak));
    ImGui::Separator();

    // Built into the window's kept list, so a steady list costs no allocation.
    FontsWindow& window = app.fonts_window;
    // Building refills the list from the font manager and filtering then narrows that same list,
    // so the two calls cannot be swapped.
    build_font_rows(app.fonts, window.seen, window.rows);
    filter_font_rows(window.rows, window.search, font_categories[category], window.filter);

    if (!frame.target)
        wrapped_note("Select a text item on the board to apply a font.", TextStyle::body, accent);
    if (ImGui::BeginChild("font_rows", ImVec2(0.0f, 0.0f)))
        font_row_list(ctx, app.fonts, window.rows, frame);
    // Outside the `if` on purpose: ImGui requires EndChild even when BeginChild returns false.
    ImGui::EndChild();
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

void fonts_window(EditorApp& app, GuiCtx& ctx) {
    FontsWindow& window = app.fonts_window;
    fonts_window_body(app, ctx, window.category, window.frame);
}

}  // namespace tav
