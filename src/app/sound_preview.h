#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The soundtrack heard while playing and from the music row: the project's whole mix played by
// ffplay from a time. At most one player runs; everything runs on the window's thread and never
// reports a failure: without ffplay, a mix or a start, the preview is simply absent.

// ffplay's arguments for the mix at `wav` from `t` seconds: max(t, 0) with two decimals, 0.00
// when t is not a number.
std::vector<std::string> sound_preview_args(float t, const std::filesystem::path& wav);

// Stops any preview, mixes the soundtrack (or takes it from the mix cache) and starts ffplay on it
// from `t`, in a process group of its own with its standard streams on /dev/null.
void play_sound_preview(EditorApp& app, float t);

// Ends the preview, if one plays: SIGTERM to its group, at most 2 s to end, then SIGKILL; it is
// always reaped.
void stop_sound_preview(EditorApp& app);

// Near the end of an editing frame: a player that has ended is reaped and forgotten; one still
// playing asks for a frame in 0.5 s, so its end is noticed while the user does nothing.
void reap_sound_preview(EditorApp& app, GuiCtx& ctx);

}  // namespace tav
