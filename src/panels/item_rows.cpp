#include "panels/item_rows.h"

namespace tav {

void common_rows(Element&, GuiCtx&) {}

bool anchor_picker(Vec2&) {
    return false;
}

void paint_anchor_picker(gfx::Painter&, const gfx::Rect&, Vec2) {}

}  // namespace tav
