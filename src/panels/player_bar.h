#pragma once

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/play_state.h"
#include "base/geometry.h"
#include "gfx/mesh.h"
#include "gfx/painter.h"
#include "model/enums.h"

namespace tav {

// The player's bar, in its panel: play or pause, restart, the time ("Preparing…" with the spinner
// while the clock waits for the sound), the position slider, the three shape tiles and close.
// Changes only `state` and `preview_shape`.
void player_bar(EditorApp& app, GuiCtx& ctx, PlayState& state);

// "▶ Play" / "⏸ Pause": pauses with the sound stopped, or plays on from the time with sound
// from there, from 0 once the end was reached.
void press_play_pause(PlayState& state);

// "⏮ Restart": plays from 0 with sound from 0, paused or not.
void press_restart(PlayState& state);

// The outline that pictures `shape` in its 34 × 28 player tile, in points: 14 wide at most 1.6
// times that for a wide shape, 16 high for a tall one (Wide 22.4 × 12.6, Tall 9 × 16).
Vec2 player_tile_frame_size(Shape shape);

// Paints a player tile at `rect`: orange for the shape shown, lighter while hovered.
void paint_player_tile(gfx::Painter& painter, gfx::Rect rect, Shape shape, bool shown,
                       bool hovered);

}  // namespace tav
