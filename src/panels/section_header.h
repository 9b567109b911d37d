#pragma once

#include <string>
#include <string_view>

#include "app/gui_ctx.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "render/fonts/font_context.h"

namespace tav {

// The collapsible header of a section of a panel page: a bar 30 points high across the room left
// in the window, with a turning triangle, the title and, while closed, `summary` at its right.
// The open state is kept in the current window's storage under the enclosing ID scope, "section"
// and the title: closed until first clicked; two sections of one title in one scope share it. A
// click toggles it at once. True when the section is open: the caller then draws its body below.
bool section_header(GuiCtx& ctx, std::string_view title, std::string_view summary);

// Stores the open state of the section `title` in the enclosing scope, for a caller that opens
// (or closes) a section itself.
void set_section_open(std::string_view title, bool open);

// The same for a section drawn in the top ID scope of the window `window`, from outside that
// window's Begin and End. False, and nothing stored, while no such window exists.
bool open_window_section(std::string_view window, std::string_view title, bool open);

// The same for a section drawn in the ID scope `scope` of the child window `child` of `window`.
bool open_child_section(std::string_view window, const char* child, const char* scope,
                        std::string_view title, bool open);

// A section header's bar as painted.
struct SectionBar {
    gfx::Rect rect;
    bool open = false;
    bool hovered = false;
    float openness = 0.0f;  // the triangle's: 0 pointing right, 1 pointing down
};

// Paints the bar: its fill while open or hovered, its bottom line, the triangle, the title and,
// while closed, the summary fitted between the title and the right edge, made in `fitted`.
void paint_section_header(gfx::Painter& painter, FontContext& fonts, const SectionBar& bar,
                          std::string_view title, std::string_view summary, std::string& fitted);

// `summary` as it shows in `room` points at the summary's text size: whole when it fits, else as
// many leading characters as fit followed by "…" (the ellipsis alone when none does). Cuts fall
// between characters of the first line.
void fit_summary(FontContext& fonts, std::string_view summary, float room, std::string& out);

}  // namespace tav
