/*
 * Builds the inspector page for one item: a header, five sections that open and close, and a
 * closing line. Sections are handed the item or its index, and most can also leave a word in
 * `action`, which is carried out once the page is drawn. The summaries are taken before any
 * section's widgets run. The two functions at the end open the same sections from outside, through
 * the panel's scroll window and id scope.
 */
#include "panels/item_inspector.h"

#include <string>
#include <utility>

#include <fmt/format.h>
#include <imgui.h>
#include <imgui_internal.h>

#include "app/editing_layout.h"
#include "app/fresh_item.h"
#include "app/inspector_actions.h"
#include "app/inspector_rules.h"
#include "base/vec2_ops.h"
#include "panels/animation_section.h"
#include "panels/camera_section.h"
#include "panels/content_section.h"
#include "panels/gl_painter.h"
#include "panels/order_section.h"
#include "panels/panel_lines.h"
#include "panels/right_panel_scopes.h"
#include "panels/section_header.h"
#include "panels/ui_fonts.h"
#include "panels/ui_look.h"
#include "panels/ui_text.h"
#include "panels/voice_over_section.h"
#include "render/fonts/painted_line.h"

namespace tav {
namespace {

constexpr float badge_side = 24.0f;
constexpr float badge_radius = 11.0f;
constexpr float badge_number_size = 12.0f;
constexpr float gap_before_closing_line = 8.0f;

}  // namespace

void inspector_header(const EditorApp& app, GuiCtx& ctx, std::size_t index) {
    // Reserves the badge's room in the layout; the painter that follows is taken from this item,
    // and its clip gives the badge's centre.
    ImGui::Dummy(ImVec2(badge_side, badge_side));
    gfx::Painter painter = last_item_painter();
    const Vec2 centre = (painter.clip().min + painter.clip().max) / 2.0f;
    painter.add_circle(centre, badge_radius, painted_accent);
    // Room for the 20 digits of the largest 64-bit number. format_to_n writes no terminator, so
    // the text's end comes from `end`.
    char number[24];
    const auto end = fmt::format_to_n(number, sizeof number, "{}", index + 1).out;
    const auto galley = lay_out_line(ctx.gui.fonts, std::string_view(number, end),
                                     badge_number_size, painter.pixels_per_point());
    painter.add_text(galley, centre - galley->size / 2.0f, 0.0f, gfx::white);
    paint_in_window(std::move(painter));

    std::string& title = frame_string();
    item_title(app.project.elements[index], title);
    ImGui::SameLine();
    // Pushed before the gap is worked out, because GetTextLineHeight measures the current font: a
    // 16-point line gets (24 - 16) / 2 = 4 points above it.
    ImGui::PushFont(ui_font(TextStyle::heading));
    // The title's line is centred on the badge.
    vertical_gap((badge_side - ImGui::GetTextLineHeight()) / 2.0f);
    ImGui::PushStyleColor(ImGuiCol_Text, text_colour(TextTone::strong));
    ImGui::TextUnformatted(ui_text(title));
    ImGui::PopStyleColor();
    ImGui::PopFont();
}

void item_inspector(EditorApp& app, GuiCtx& ctx, std::size_t index) {
    // Reading the request also clears it, so the focus is asked for in one frame and not again in
    // the next.
    const bool focus = std::exchange(app.open_content_section, false);
    // A fresh item's words are there to be replaced.
    if (focus && fresh_item_untouched(app)) select_words_on_focus();
    // Copied before the sections run, so the Camera section gets the view as it stood when the
    // page began.
    const Vec2 view_centre = app.view_centre;
    const float view_zoom = app.view_zoom;
    ImGui::PushFont(ui_font(TextStyle::body));
    inspector_header(app, ctx, index);
    // Comes before Content's header is drawn, so that the section can open in this same frame.
    if (focus) set_section_open(content_section_title, true);

    // The summaries describe the item as the frame found it.
    std::string& animation = frame_string();
    std::string& voice_over = frame_string();
    // A reference into the item list: adding or removing items while it is in use could leave it
    // dangling.
    Element& element = app.project.elements[index];
    animation_summary(element, animation);
    voice_over_summary(element, voice_over);
    const std::string_view camera = camera_summary(element);

    // Stays empty unless a widget asks for something. A view owns no text, so whatever a section
    // stores here must live until the call at the end.
    std::string_view action;
    if (section_header(ctx, content_section_title, {}))
        content_section(app, ctx, index, focus, action);
    // Content changes no item list: `element` still names the item.
    if (section_header(ctx, animation_section_title, animation)) animation_section(element, ctx);
    if (section_header(ctx, camera_section_title, camera))
        camera_section(element, view_centre, view_zoom, action);
    if (section_header(ctx, voice_over_section_title, voice_over))
        voice_over_section(element, action);
    if (section_header(ctx, order_section_title, {}))
        order_section(index, app.project.elements.size(), action);

    vertical_gap(gap_before_closing_line);
    std::string& closing = frame_string();
    closing_line(app.project, index, closing);
    wrapped_note(closing, TextStyle::body, text_colour(TextTone::weak));
    ImGui::PopFont();

    // Kept last, after the final use of `element`, so that an action is free to change the item
    // list.
    run_inspector_action(app, ctx, index, action);
}

bool open_inspector_section(std::string_view title) {
    return open_child_section(editing_panels[static_cast<std::size_t>(EditingPanel::inspector)].id,
                              right_panel_scroll, item_inspector_scope, title, true);
}

// The results are dropped: while the panel doesn't exist, this quietly opens nothing.
void open_inspector_sections() {
    for (const std::string_view title :
         {content_section_title, animation_section_title, camera_section_title,
          voice_over_section_title, order_section_title})
        open_inspector_section(title);
}

}  // namespace tav
