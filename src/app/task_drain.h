#pragma once

#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// Takes every job outcome waiting in the task channel, in the order sent, without blocking. Each
// first takes its job's task off the list (every task with exactly that key; the others keep
// their order), then applies its result and sets the status message: a failure's text unchanged,
// else the job's own words. A voice-over for an item deleted meanwhile changes nothing and says
// nothing. A model installed starts the machine check again; the vector engine fetched drops the
// vector files that failed without it and adds the picture that waited for it
// (import_vector_picture).
void drain_task_outcomes(EditorApp& app, GuiCtx& ctx);

// Takes every task with exactly this key off the list.
void remove_task(EditorApp& app, std::string_view key);

}  // namespace tav
