#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "base/geometry.h"
#include "model/project.h"

namespace tav {

// Every item the user adds in the editor enters the project here. None of these records an undo
// step except finish_inserted_items; the frame's closing commit records the others.

// A picture item's longer side, and an SVG or Lottie item's, in board units.
inline constexpr float picture_long_side = 520.0f;
inline constexpr float vector_long_side = 560.0f;

// Where the n-th item added without a point goes: around the view's centre, in 32-bit floats,
// (fmodf(n × 37, 160) − 80, fmodf(n × 53, 120) − 60) from it: (−80, −60), (−43, −7), (−6, 46) …
Vec2 spread_point(Vec2 view_centre, std::size_t count);

// Inserts a new item of `kind` (new_element's defaults) at `point`, or the spread point of the
// current item count, rounded to whole units, right after the selection or at the end, and
// selects it.
void add_element(EditorApp& app, Kind kind, std::optional<Vec2> point);

// Adds a picture file as an Image item whose longer side is picture_long_side, its size taken
// from the file's header (capped as the decoder caps it); an SVG or Lottie file goes to
// import_vector_picture. The board's cached texture under the path is dropped, so it loads the
// file afresh. A file whose header doesn't read: "That picture couldn't be opened." and no item.
void import_picture(EditorApp& app, GuiCtx& ctx, const std::filesystem::path& path,
                    std::optional<Vec2> point);

// Adds an SVG or Lottie file as a Vector item whose longer side is vector_long_side, frames and
// fps from the engine's probe (fps = frames / duration, else 30). Without a loaded engine the file
// is parked in `pending_vector_import` (replacing any parked one) and the engine download starts;
// the task drain adds it once the engine is in. A file the engine can't measure: "ThorVG couldn't
// open that SVG or Lottie file." and no item.
void import_vector_picture(EditorApp& app, GuiCtx& ctx, const std::filesystem::path& path,
                           std::optional<Vec2> point);

// Completes items just inserted from index `start` on: voice-overs without a model get the default
// model and its first voice; the first card among them starts the card engine download when no
// browser is found; the shape preview copy is dropped; the change is committed as one undo step.
void finish_inserted_items(EditorApp& app, GuiCtx& ctx, std::size_t start);

}  // namespace tav
