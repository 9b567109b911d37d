/*
 * Draws a button whose caption is a font family's name set in that family. The caption is laid out
 * first because its size decides the button's size; ImGui then handles the click, and the text is
 * painted over the finished button.
 */
#include "panels/font_button.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "base/vec2_ops.h"
#include "gfx/painter.h"
#include "panels/gl_painter.h"
#include "render/fonts/painted_line.h"

namespace tav {
namespace {

constexpr float font_caption_size = 15.0f;

// The colour of ImGui's button captions.
gfx::Color32 font_caption_colour() {
    // ImGui packs the channels into one integer with straight alpha, while the painter takes
    // premultiplied colour. Each cast keeps the low eight bits after its shift.
    const ImU32 c = ImGui::GetColorU32(ImGuiCol_Text);
    return gfx::premultiplied(
        static_cast<uint8_t>(c >> IM_COL32_R_SHIFT), static_cast<uint8_t>(c >> IM_COL32_G_SHIFT),
        static_cast<uint8_t>(c >> IM_COL32_B_SHIFT), static_cast<uint8_t>(c >> IM_COL32_A_SHIFT));
}

}  // namespace

bool font_button(GuiCtx& ctx, const char* id, std::string_view family, ImVec2 least) {
    const float ppp = ImGui::GetIO().DisplayFramebufferScale.x;
    const auto caption = lay_out_line(ctx.gui.fonts, family, font_caption_size, ppp, family);
    const ImVec2 padding = ImGui::GetStyle().FramePadding;
    // Grows beyond `least` when needed: a caption 100 wide with padding 4 needs 108, so a
    // `least.x` of 80 gives 108 and one of 150 stays 150.
    const ImVec2 size(std::max(least.x, caption->size.x + 2.0f * padding.x),
                      std::max(least.y, caption->size.y + 2.0f * padding.y));
    // ImGui draws the part of `id` before any "##" as its own label, so an id starting with "##"
    // leaves the face free for the painted caption.
    const bool clicked = ImGui::Button(id, size);
    // Painted within the button: a caption too long for it is cut at its edges.
    gfx::Painter painter = last_item_painter();
    const gfx::Rect box = painter.clip();
    painter.add_text(caption, (box.min + box.max) / 2.0f - caption->size / 2.0f, 0.0f,
                     font_caption_colour());
    paint_in_window(std::move(painter));
    return clicked;
}

}  // namespace tav
