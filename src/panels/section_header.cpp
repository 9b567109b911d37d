/*
 * Draws the collapsible header bars of panel pages and keeps whether their sections are open.
 * section_header reads the state from the window's storage, lets a click toggle it, paints the bar
 * and writes the state back for the caller to act on. The setters write the same storage entry
 * from elsewhere, so they must build exactly the ID the header builds: the enclosing scope, then
 * "section", then the title. Painting is apart from input, with a closed bar's summary cut to the
 * room beside the title.
 */
#include "panels/section_header.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

#include <imgui.h>
#include <imgui_internal.h>
#include <unicode/utf8.h>

#include "panels/animate_bool.h"
#include "panels/gl_painter.h"
#include "panels/panel_window.h"
#include "panels/ui_text.h"
#include "render/fonts/painted_line.h"

namespace tav {
namespace {

constexpr float space_above = 2.0f;
constexpr float space_below = 4.0f;  // between an open header and its body
constexpr float bar_height = 30.0f;
constexpr float bar_radius = 6.0f;
constexpr float triangle_centre = 11.0f;  // from the bar's left edge
constexpr float triangle_box = 10.0f;
constexpr float title_left = 22.0f;
constexpr float title_size = 11.5f;
constexpr float summary_size = 12.0f;
constexpr float summary_gap = 12.0f;   // between the title's end and the summary
constexpr float summary_right = 8.0f;  // from the bar's right edge
constexpr std::string_view ellipsis = "…";

const gfx::Color32 fill_hovered = gfx::premultiplied(226, 226, 226, 255);
const gfx::Color32 fill_open = gfx::premultiplied(236, 236, 236, 255);
const gfx::Color32 bottom_line = gfx::premultiplied(222, 222, 222, 255);
const gfx::Color32 title_open = gfx::premultiplied(50, 50, 50, 255);
const gfx::Color32 title_closed = gfx::premultiplied(95, 95, 95, 255);
const gfx::Color32 summary_colour = gfx::premultiplied(130, 130, 130, 255);

// `word` and `title` under the ID scope `seed`. The title is hashed as bytes, so "##" and "###"
// in it are plain text.
ImGuiID scoped_id(ImGuiID seed, const char* word, std::string_view title) {
    // The word's hash seeds the title's, so "section" and "section-icon" give one title two
    // separate IDs.
    return ImHashData(title.data(), title.size(), ImHashStr(word, 0, seed));
}

// The same under the enclosing ID scope, as ImGui::GetID would seed it.
ImGuiID scoped_id(const char* word, std::string_view title) {
    return scoped_id(ImGui::GetCurrentWindow()->IDStack.back(), word, title);
}

// Dear ImGui's collapsing triangle in a `box`-sized square about `centre`, turned from pointing
// right (openness 0) to pointing down (1).
void paint_triangle(gfx::Painter& painter, Vec2 centre, float box, float openness,
                    gfx::Color32 colour) {
    // A box of 10 gives r = 4, with the tip at (3, 0) and the other corners at (-3, ±3.46). At
    // openness 1 the quarter turn moves the tip to (0, 3), which is below the centre because y
    // grows downwards.
    const float r = box * 0.4f;
    const float angle = openness * std::numbers::pi_v<float> / 2.0f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    std::vector<Vec2> points;
    points.reserve(3);
    for (const Vec2 p :
         {Vec2{0.75f * r, 0.0f}, Vec2{-0.75f * r, 0.866f * r}, Vec2{-0.75f * r, -0.866f * r}})
        points.push_back({centre.x + p.x * c - p.y * s, centre.y + p.x * s + p.y * c});
    painter.add_convex_polygon(std::move(points), colour);
}

}  // namespace

void fit_summary(FontContext& fonts, std::string_view summary, float room, std::string& out) {
    const std::shared_ptr<const gfx::Galley> whole = measure_line(fonts, summary, summary_size);
    // The check for no rows also guards the rows.front() below.
    if (whole->size.x <= room || whole->rows.empty()) {
        out.assign(summary);
        return;
    }
    const float ellipsis_width = measure_line(fonts, ellipsis, summary_size)->size.x;
    // A glyph's x is the width of the characters before it.
    const std::vector<gfx::Glyph>& glyphs = whole->rows.front().glyphs;
    // Goes back from the last character until the ones before it leave room for the ellipsis. With
    // glyphs at x 0, 12, 24, 36 and 48, an ellipsis 10 wide and a room of 50, 48 + 10 is too much
    // but 36 + 10 fits, so three characters stay. When nothing fits, `keep` ends at 0.
    std::size_t keep = glyphs.size();
    while (keep > 0) {
        --keep;
        if (glyphs[keep].x + ellipsis_width <= room) break;
    }
    // The bytes of the first `keep` characters, read as the layout reads them.
    int32_t end = 0;
    // ICU's macro moves `end` past one character at a time and counts ill-formed bytes as U+FFFD,
    // so the cut can't split a UTF-8 sequence: keeping two characters of "née" ends at byte 3, not
    // 2.
    const auto length = static_cast<int32_t>(summary.size());
    for (std::size_t k = 0; k < keep && end < length; ++k) {
        UChar32 c = 0;
        U8_NEXT_OR_FFFD(summary.data(), end, length, c);
    }
    out.assign(summary.substr(0, static_cast<std::size_t>(end)));
    out.append(ellipsis);
}

void paint_section_header(gfx::Painter& painter, FontContext& fonts, const SectionBar& bar,
                          std::string_view title, std::string_view summary, std::string& fitted) {
    const gfx::Rect& rect = bar.rect;
    const float middle = (rect.min.y + rect.max.y) / 2.0f;
    // Hover wins over open, so an open bar still answers the pointer.
    if (bar.open || bar.hovered)
        painter.add_rect(rect, bar_radius, bar.hovered ? fill_hovered : fill_open);
    // Centred half a point above the bottom edge, the 1-point line lies wholly inside the bar,
    // which is also the painter's clip in section_header.
    painter.add_segment({rect.min.x, rect.max.y - 0.5f}, {rect.max.x, rect.max.y - 0.5f},
                        {1.0f, bottom_line});

    const gfx::Color32 title_colour = bar.open ? title_open : title_closed;
    paint_triangle(painter, {rect.min.x + triangle_centre, middle}, triangle_box, bar.openness,
                   title_colour);
    const float ppp = painter.pixels_per_point();
    const auto title_galley = lay_out_line(fonts, title, title_size, ppp);
    const float title_x = rect.min.x + title_left;
    painter.add_text(title_galley, {title_x, middle - title_galley->size.y / 2.0f}, 0.0f,
                     title_colour);
    // An open section shows its settings in its body, so the summary would only repeat them.
    if (bar.open || summary.empty()) return;

    const float right = rect.max.x - summary_right;
    // On a bar from 0 to 260 with a title 60 wide, the room is 252 - (22 + 60 + 12) = 158. On a
    // very narrow bar it turns negative, and fit_summary then leaves the ellipsis alone.
    fit_summary(fonts, summary, right - (title_x + title_galley->size.x + summary_gap), fitted);
    const auto summary_galley = lay_out_line(fonts, fitted, summary_size, ppp);
    painter.add_text(summary_galley,
                     {right - summary_galley->size.x, middle - summary_galley->size.y / 2.0f}, 0.0f,
                     summary_colour);
}

bool section_header(GuiCtx& ctx, std::string_view title, std::string_view summary) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    // In a window that skips its items the section counts as closed for this frame, while its
    // stored state stays as it was.
    if (window->SkipItems) return false;
    ImGuiStorage& storage = *ImGui::GetStateStorage();
    const ImGuiID id = scoped_id("section", title);
    bool open = storage.GetBool(id, false);

    window->DC.CursorPos.y += space_above;
    const ImVec2 at = window->DC.CursorPos;
    const ImRect box(at, ImVec2(at.x + ImGui::GetContentRegionAvail().x, at.y + bar_height));
    // The bar's height is taken up before the clipping test, so the page's layout stays the same
    // when the bar is scrolled out of sight.
    ImGui::ItemSize(box.GetSize());
    // A clipped bar is neither clicked nor painted, but the code after this block still returns
    // its stored state, so the body of an open section goes on being drawn below it.
    if (ImGui::ItemAdd(box, id)) {
        bool hovered = false;
        bool held = false;
        // Toggled before the bar is painted and the state returned, so bar and body change in the
        // same frame.
        if (ImGui::ButtonBehavior(box, id, &hovered, &held)) {
            open = !open;
            repaint_now(ctx);
        }
        if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        const SectionBar bar{.rect = {{box.Min.x, box.Min.y}, {box.Max.x, box.Max.y}},
                             .open = open,
                             .hovered = hovered,
                             .openness = animate_bool(ctx, scoped_id("section-icon", title), open)};
        gfx::Painter painter(bar.rect, ImGui::GetIO().DisplayFramebufferScale.x);
        paint_section_header(painter, ctx.gui.fonts, bar, title, summary, frame_string());
        paint_in_window(std::move(painter));
    }
    storage.SetBool(id, open);
    if (open) window->DC.CursorPos.y += space_below;
    return open;
}

void set_section_open(std::string_view title, bool open) {
    // Call it with the same window current and the same ID scope pushed as the section's header
    // has, or it writes an entry no header reads.
    ImGui::GetStateStorage()->SetBool(scoped_id("section", title), open);
}

bool open_window_section(std::string_view window, std::string_view title, bool open) {
    // A window's ID stack starts from its own ID at each Begin.
    ImGuiWindow* found = ImGui::FindWindowByName(std::string(window).c_str());
    if (found == nullptr) return false;
    // The window's own ID stands in for the bottom of its ID stack, so the key matches a header
    // drawn with nothing pushed.
    found->StateStorage.SetBool(scoped_id(found->ID, "section", title), open);
    return true;
}

bool open_child_section(std::string_view window, const char* child, const char* scope,
                        std::string_view title, bool open) {
    ImGuiWindow* found = find_child_window(window, child);
    if (found == nullptr) return false;
    // Hashing `scope` with the child's ID as seed gives what PushID(scope) would put on the stack
    // inside that child.
    found->StateStorage.SetBool(scoped_id(ImHashStr(scope, 0, found->ID), "section", title), open);
    return true;
}

}  // namespace tav
