#pragma once

#include <expected>
#include <functional>
#include <stop_token>
#include <string>

#include "render/baked_record.h"
#include "render/card_key.h"

namespace tav {

// Renders a card into the frame cache (render/card_frames.h) and gives its record. Every user of
// a card renders through here: the editor's pre-render workers, exports, the agents' tools and
// the preview. A finished folder already on disk is used as it is, with no browser at all.
// Otherwise the key is recorded as rendering, the card's document is built (waiting for its font
// if that must be fetched) and laid out in the shared browser (browser_session.h), holding its
// lock from the first command until the folder is finished, so renders run one at a time in the
// whole process. A still card gives one frame at scale 2; an animated one 25 frames a second for
// at most 30 s (751 frames) at scale 1.5, or one frame when it lasts 0.05 s or less.
//
// A try that fails stops the browser, and one more try is made with a new browser, unless the
// card's own script is to blame (its sentence begins with "The card's script"): a new browser
// would meet the same script. The browser is started when the slot is empty; a failed start ends
// the render at once. After a failure the key's finished folder and this process's work folder
// for it are removed and the key recorded as failed with the sentence; after a success recorded
// as ready. Either way the cache is trimmed then (evict_card_cache), so a render that keeps
// failing still sweeps the work folders of renders killed before it.
//
// While it renders, the key's Rendering state holds how many of its frames are taken, and
// `frame_taken` (when given) is called with the frames taken and the card's count: with 0 as soon
// as the count is measured, then after each frame.
//
// A stop asked through `stop` ends the render between two frames (or before it starts) with
// card_render_stopped: its work folder is removed and the key is forgotten, neither ready nor
// failed, so the next request renders it afresh.
//
// Blocking, from any thread; from milliseconds (cached) to many seconds.
struct CardRenderWatch {
    std::function<void(uint32_t frames_taken, uint32_t frame_count)> frame_taken = {};
    std::stop_token stop = {};
};

inline constexpr std::string_view card_render_stopped = "The card's render was stopped.";

std::expected<Baked, std::string> render_card(const CardJob& job,
                                              const CardRenderWatch& watch = {});

}  // namespace tav
