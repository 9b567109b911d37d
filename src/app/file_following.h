#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "platform/file_stamp.h"

namespace tav {

// Seconds of input time between two looks at the project file, and the repaint that keeps the
// looks going while the user does nothing.
inline constexpr double file_check_secs = 0.8;
inline constexpr double file_check_repaint_secs = 0.9;

// Follows the project file as other programs (agents) rewrite it, once per frame: at most every
// file_check_secs of input time and not while playing, it compares the file's stamp with the one
// last seen, and takes a new one in by take_outside_save. A file that is gone is passed over.
void follow_project_file(EditorApp& app, GuiCtx& ctx);

// Takes in the version of the project file, stamped `stamp`, that another program saved. It is
// seen once. With unsaved edits it only warns; otherwise the file is read and, when it holds
// another project, that becomes the board, the old one an undo step away. A file that is
// unreadable or not a project is passed over in silence.
void take_outside_save(EditorApp& app, GuiCtx& ctx, const FileStamp& stamp);

}  // namespace tav
