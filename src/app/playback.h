#pragma once

#include "app/editor_app.h"
#include "app/frame_drawing.h"
#include "app/gui_ctx.h"
#include "model/project.h"

namespace tav {

// Plays the animation from `t` seconds: pending edits are recorded, the pauses before items that
// start close to a beat of the music are moved onto it (one undo step of its own when any moved),
// the refitted copy is dropped so the next playing frame makes it anew, and the sound starts. A
// soundtrack not mixed yet is mixed on a worker; the clock waits for it (sound_preparing).
void start_playback(EditorApp& app, const GuiCtx& ctx, float t);

// The length the player plays: the voice-over's end or the timeline, whichever is later (the
// timeline when the voice's end is not a number), never below 0.
float playback_total(const Project& project);

// The frame while `playing`: the copy refitted to another shape, the time's advance with its halts
// in click-to-advance mode and at the end (none while the sound is being prepared), the player's
// panels through `drawing`, and the sound they ask for. The editing steps don't run in such a
// frame.
void playing_frame(EditorApp& app, GuiCtx& ctx, const FrameDrawing& drawing);

}  // namespace tav
