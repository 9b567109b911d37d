#pragma once

#include "app/director_step.h"
#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "direction/production_review.h"

namespace tav {

// The "🎬 Director" window, anchored by its top right corner at (−290, 60) from the screen's,
// 440 × 520 at first, resizable and collapsible: the score, the two presets, the strengths and the
// issue cards.
void director_window(EditorApp& app, GuiCtx& ctx, bool& open, const Review& review,
                     DirectorRequests& requests);

}  // namespace tav
