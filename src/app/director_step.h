#pragma once

#include "app/window_row.h"
#include "app/window_states.h"

namespace tav {

// The frame's Director step, while open: the review of the board (kept while the board is
// unchanged), the window through `draw`, then its requests in order (preset, opening line, show),
// then the open flag; closing drops the kept review.
void director_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw);

// Carries out the requests after the window, in order:
// - polish: the preset applied to the board; without music, the mood "Calm" (a voice clip is
//   scheduled) or "Corporate", the composer and start_music_job; "Cinematic polish applied ({}
//   changes)".
// - use_suggestion: the pending edits committed; a text item's text replaced by the line, wrapped
//   to its longest line (at least 12 characters) when it has a line feed; committed again, so Undo
//   brings the old text back; "New opening line in place. Undo brings the old one back." for any
//   index.
// - show_item: the item selected and viewed (its own camera, else framed); an index past the
//   items does nothing.
void run_director_requests(EditorApp& app, GuiCtx& ctx, const DirectorRequests& requests);

}  // namespace tav
