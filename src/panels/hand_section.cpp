#include "panels/hand_section.h"

namespace tav {

void drawing_hand_section(EditorApp&, GuiCtx&) {}
std::optional<std::size_t> hand_choice(std::span<const HandChoice>, ImVec2, EditorApp&, GuiCtx&,
                                       int) {
    return std::nullopt;
}
void hand_options(Pen&, Sleeve&, float&, HandLook) {}
void hand_flags_row(bool&, bool&) {}
void skin_row(Rgb&) {}
void pen_tip_row(Vec2&, bool&) {}
void paint_hand_preview(gfx::Painter&, const EditorApp&, GuiCtx&, const gfx::Rect&, double) {}

}  // namespace tav
