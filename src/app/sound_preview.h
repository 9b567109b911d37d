#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/editor_app.h"
#include "app/gui_ctx.h"

namespace tav {

// The soundtrack heard while playing and from the music row: the project's whole mix played by
// ffplay from a time. At most one player runs; it is started, polled and stopped on the window's
// thread, while a soundtrack not in the mix cache yet is mixed on a worker, so the frame never
// waits for ffmpeg. Never reports a failure: without ffplay, a mix or a start, the preview is
// simply absent.

// ffplay's arguments for the mix at `wav` from `t` seconds: max(t, 0) with two decimals, 0.00
// when t is not a number.
std::vector<std::string> sound_preview_args(float t, const std::filesystem::path& wav);

// Stops any preview and starts ffplay on the soundtrack from `t`, in a process group of its own
// with its standard streams on /dev/null. A mix the cache keeps plays at once; otherwise the
// soundtrack job ("soundtrack") mixes a copy of the project, unless it runs already, and the
// player starts from `t` when it is done (sound_preparing meanwhile).
void play_sound_preview(EditorApp& app, const GuiCtx& ctx, float t);

// Whether a player waits for the soundtrack job's mix.
bool sound_preparing(const EditorApp& app);

// The soundtrack job's `mix` is done: the player that waited for it starts, when the mix was made
// (a soundtrack changed meanwhile is mixed anew first).
void soundtrack_mixed(EditorApp& app, const GuiCtx& ctx,
                      const std::optional<std::filesystem::path>& mix);

// Ends the preview, if one plays or waits for its mix: SIGTERM to its group, at most 2 s to end,
// then SIGKILL; it is always reaped. A mix under way goes on into the cache.
void stop_sound_preview(EditorApp& app);

// Near the end of an editing frame: a player that has ended is reaped and forgotten; one still
// playing asks for a frame in 0.5 s, so its end is noticed while the user does nothing.
void reap_sound_preview(EditorApp& app, GuiCtx& ctx);

}  // namespace tav
