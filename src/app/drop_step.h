#pragma once

#include <optional>
#include <string>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "base/geometry.h"
#include "render/board_viewport.h"

namespace tav {

// The board point under a drop at `pointer` (window points): only when the pointer is known, the
// board view was drawn this frame and the pointer lies within its rectangle (edges included).
std::optional<Vec2> drop_point(std::optional<Vec2> pointer,
                               const std::optional<BoardViewport>& board);

// A file name's extension as the drop step compares it: the text after the last '.', with ASCII
// letters lower-cased; none for a name without a '.', whose only '.' comes first, or "..".
std::optional<std::string> dropped_extension(const std::string& file_name);

// The frame's dropped files, in the window's order: pictures, SVG and Lottie files are added at
// the drop point (or spread without one), a music file becomes the project's music, a project file
// is opened at once, anything else gets "Drop a picture, a music file or a Tavrolin project.".
// Entries without a path are passed over. `board` is the board view's placement this frame.
void drop_step(EditorApp& app, GuiCtx& ctx, const std::optional<BoardViewport>& board);

}  // namespace tav
