#pragma once

#include <cstddef>
#include <optional>
#include <span>

#include <imgui.h>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/settings_rules.h"
#include "gfx/painter.h"
#include "model/project.h"

namespace tav {

// The "Drawing hand" section's body: the tiles, the notes, the options, the rows, the hand
// picture dialog when asked for, and the 150-point preview, repainted every 60 ms.
void drawing_hand_section(EditorApp& app, GuiCtx& ctx);

// The hand tiles, `columns` to a row, each `tile` big with its painted preview: the index of the
// tile clicked this frame.
std::optional<std::size_t> hand_choice(std::span<const HandChoice> tiles, ImVec2 tile,
                                       EditorApp& app, GuiCtx& ctx, int columns);

// "Hold", "Sleeve" (not for the Photo look) and "Size" (hand_size_range, two decimals), as grid
// rows.
void hand_options(Pen& pen, Sleeve& sleeve, float& size, HandLook look);

// "Left-handed" and "Shadow".
void hand_flags_row(bool& left_handed, bool& shadow);

// "Skin" and the four swatches, the chosen one ringed.
void skin_row(Rgb& skin);

// "Pen tip" with its two drag values ("x 37%", hand_tip_range) and "Change…", which sets `change`.
void pen_tip_row(Vec2& tip, bool& change);

// Paints the preview in `rect`: the board colour, a short stroke in the board's ink ending at the
// pen, and the project's hand there at scale 0.33 and time `time`; mirrored when left-handed.
void paint_hand_preview(gfx::Painter& painter, const EditorApp& app, GuiCtx& ctx,
                        const gfx::Rect& rect, double time);

}  // namespace tav
