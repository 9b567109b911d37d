#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/floating_window.h"
#include "app/kept_review.h"

namespace tav {

// The two direction presets of the Director window.
enum class PolishChoice : uint8_t { cinematic, bolder };

// What one frame of the Director window asks for; all empty at the frame's start.
struct DirectorRequests {
    std::optional<PolishChoice> polish;
    std::optional<std::pair<std::size_t, std::string>> use_suggestion;  // item, new opening line
    std::optional<std::size_t> show_item;
};

// The "🎬 Director" window's state.
struct DirectorWindow {
    bool open = false;
    // The review it shows, remade only when the board changes; dropped when it closes.
    std::optional<KeptReview> review;
    DirectorRequests requests;  // this frame's
};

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
