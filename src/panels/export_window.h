#pragma once

#include <span>
#include <string>
#include <vector>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "model/enums.h"

namespace tav {

// The "Export video" window's content for this frame: the shapes, the kind, the quality, the
// length and its notes, and "Choose where to save…", which sets the window's `choose`.
void export_window(EditorApp& app, GuiCtx& ctx);

// The window's content, top to bottom, in the current window.
void export_window_body(EditorApp& app, GuiCtx& ctx, bool& choose);

// A click on `shape`'s tile, given the shapes ticked now (export_shapes): an unticked shape joins
// them; a ticked one leaves, every time it occurs, unless it is the only one, which stays.
void click_export_shape(std::vector<Shape>& ticked, Shape shape);

// The note under the tiles: "For {uses}." for one shape, else "{n} videos, one per shape, each
// reframed to fit.".
std::string export_shapes_note(std::span<const Shape> shapes);

}  // namespace tav
