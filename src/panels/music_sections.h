#pragma once

#include <string>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "model/project.h"

namespace tav {

// The bodies of the "Music", "Presentation" and "Ending" sections of the settings page.
void music_section(EditorApp& app, GuiCtx& ctx);
void presentation_section(Project& project);
void ending_section(Project& project);

// "▶ Listen"/"⏹ Stop" (only with ffplay), "Change…" and "Remove" (which stops the preview
// first).
void music_file_row(EditorApp& app, GuiCtx& ctx);

// The mood combo (90 wide) and the maker combo over the installable music makers, filling the rest
// of the row.
void music_maker_row(std::string& mood, std::string& model);

// "Hold the last view for" and its drag value over end_hold_range, a twentieth of a second per
// point.
void end_hold_row(float& secs);

}  // namespace tav
