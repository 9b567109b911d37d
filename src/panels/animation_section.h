#pragma once

#include "app/gui_ctx.h"
#include "model/project.h"

namespace tav {

// The Animation section's body: Entrance (offered per kind; a reveal not offered still shows its
// label), Emphasis, Exit and, for an exit at any angle, Exit angle with its dial; then Camera
// move, Entrance time and Pause after.
void animation_section(Element& element, GuiCtx& ctx);

}  // namespace tav
