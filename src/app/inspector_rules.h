#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry.h"
#include "gfx/mesh.h"
#include "model/project.h"

namespace tav {

// What the item inspector's rows compute, apart from their widgets. Texts are written into `out`
// (replaced; its memory is kept), so a steady frame allocates nothing.

// The item's title in the header: a drawing's name, "Text", a picture's or vector file's name
// ("Picture" when the path has none), or "{icon}  {title}" of a card's kind (html for a template
// that names no kind).
void item_title(const Element& element, std::string& out);

// Summaries beside closed section titles: "Word by word, 3.5 s" (the reveal's agent word with
// "_" as blanks and the first letter upper-cased, then the item's own total time); "{:.1} s
// recorded", "Script only" or "None"; "My own view" or "Automatic".
void animation_summary(const Element& element, std::string& out);
void voice_over_summary(const Element& element, std::string& out);
std::string_view camera_summary(const Element& element);

// ((degrees + 180) mod 360, plus 360 when negative) - 180: from -180 up to but excluding 180.
float wrapped_degrees(float degrees);

// The rotation after a turn button: wrapped_degrees(rotation + by) rounded to a whole degree,
// halves away from zero, kept in -180..180 (a rounding up to 180 reads -180).
float turned_rotation(float rotation, float by);

// The anchor picker: a square whose dots lie in its inner area (inset 7 on each side).
inline constexpr float anchor_picker_side = 54.0f;
inline constexpr float anchor_picker_inset = 7.0f;

// Where `point` (of the item's box, 0..1 either way) lies in the picker `square`.
Vec2 anchor_dot_position(const gfx::Rect& square, Vec2 point);

// The row of ANCHOR_NAMES whose point equals `anchor` within 0.01 on both axes, or none.
std::optional<std::size_t> named_anchor_of(Vec2 anchor);

// The row of ANCHOR_NAMES whose dot lies nearest to `pointer`; the earlier row wins a tie.
std::size_t nearest_named_anchor(const gfx::Rect& square, Vec2 pointer);

// The exit dial's angle for the pointer at `offset` from the dial's centre (screen y down):
// atan2 in degrees, 0..360, rounded to a whole degree (a rounding up to 360 reads 0).
float dial_angle(Vec2 offset);

// Whether the Entrance list offers `reveal` for an item of `kind`: painting in stages only for
// pictures, vector pictures and cards, the three letter reveals only for text.
bool reveal_offered(Reveal reveal, const Kind& kind);

// A fill switched on or off by the Fill checkbox: either way its colour starts again from this.
inline constexpr Rgb default_fill{255, 196, 61};
void set_fill_shown(Element& element, bool shown);

// The voice-over section's narration: an empty one is made for an item without any, and an
// empty model reads "system" (the computer's voice).
Narration& narration_for_editing(Element& element);

// Drops the narration again when it is untouched: no text, no clip and the model "system".
void drop_untouched_narration(Element& element);

// Chooses the voice model `id`: `voice` becomes its first voice, or empty when it has none.
void choose_voice_model(Narration& narration, std::string_view id);

// The voice the voice box shows: `voice`, or the model's first voice while it is empty (empty
// when the model has none).
std::string_view shown_voice(const Narration& narration);

// Seconds from the video's start to the item's: the sum of move, entrance and pause times of the
// items before it, 0 when that is not above 0 (or not a number).
float item_start_secs(const Project& project, std::size_t index);

// "Starts at {} and lasts {:.1} s" with time_text of the start and the item's own total time.
void closing_line(const Project& project, std::size_t index, std::string& out);

}  // namespace tav
