#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "model/project.h"

namespace tav {

// What the animation settings page computes, apart from its widgets. Texts are written into `out`
// (replaced; its memory is kept), so a steady frame allocates nothing.

// "{} items, {} long": the item count (the word stays "items" for one) and compute_total_secs as
// time_text (0 when negative or not a number).
void settings_length_line(const Project& project, std::string& out);

// The summaries beside the closed section titles.
std::string_view background_summary(Rgb background);    // the preset's name, else "Custom"
std::string_view hand_summary(const Project& project);  // the chosen tile's label
std::string_view look_summary(Texture texture);
void camera_settings_summary(const Project& project, std::string& out);  // "Swoop, punch-in"
std::string_view motion_summary(Motion motion);
void voice_sound_summary(const Project& project, std::string& out);  // "Captions, sound effects"
void music_summary(const Project& project, std::string& out);        // the file's name, or "None"
std::string_view presentation_summary(bool click_to_advance);
void ending_summary(const Project& project, std::string& out);  // "Zoom out, hold 2.0 s"

// The video shape picked on its tile, when it differs from the project's: the pending edit is
// recorded, the project refitted (reframe_project with the editor's fonts) and recorded as a step
// of its own, the preview copy dropped, the view refitted, and "Now {}: every camera was
// refitted for {}" posted.
void change_shape(EditorApp& app, GuiCtx& ctx, Shape picked);

// After the board colour changed from `before`: every item drawn in default_ink(before) takes
// default_ink of the project's background when that differs; fills and other colours stay.
void recolour_default_ink(Project& project, Rgb before);

// Items whose voice clip stretched their pause: a narration with a clip and a pause over 0.8 s.
std::size_t stretched_voice_pauses(const Project& project);
// Gives each of them the short pause 0.6 s again.
void remove_voice_pauses(Project& project);
// "Remove {} voice pause{}".
void voice_pause_button_text(std::size_t count, std::string& out);

// One tile of the hand choice.
struct HandChoice {
    std::string_view gallery_id;  // empty but for gallery hands
    std::string_view label;
    HandLook look = HandLook::Classic;
    std::string_view note;
};

// The 13 tiles in order: Classic, Shaded, the ten gallery hands, "My own…".
std::span<const HandChoice> hand_choices();

// Whether tile `index` shows as chosen for the project (Cartoon shows Classic; a gallery id that
// names no gallery hand, as an empty one, chooses the first gallery hand, tile 2, which is drawn).
bool hand_tile_selected(const Project& project, std::size_t index);

// Applies a clicked tile: the pen None becomes Marker; the look and gallery id are set; an SVG
// gallery hand without the vector engine starts its download. True when the hand picture dialog
// is to open (the own-picture tile without a picture).
bool apply_hand_pick(EditorApp& app, GuiCtx& ctx, const HandChoice& tile);

}  // namespace tav
