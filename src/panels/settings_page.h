#pragma once

#include <optional>
#include <string_view>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "model/project.h"

namespace tav {

// The settings page's sections, top to bottom.
inline constexpr std::string_view shape_section_title = "Video shape";
inline constexpr std::string_view background_section_title = "Background";
inline constexpr std::string_view hand_section_title = "Drawing hand";
inline constexpr std::string_view look_section_title = "Look";
inline constexpr std::string_view camera_settings_title = "Camera";
inline constexpr std::string_view motion_section_title = "Motion";
inline constexpr std::string_view voice_sound_section_title = "Voice & sound";
inline constexpr std::string_view music_section_title = "Music";
inline constexpr std::string_view presentation_section_title = "Presentation";
inline constexpr std::string_view ending_section_title = "Ending";

// The right panel's page while nothing is selected, in the current window: "Animation settings",
// the hint, the length line, the ffmpeg note and the ten sections, each editing the project in
// place.
void project_settings_page(EditorApp& app, GuiCtx& ctx);

// The row of the three shape tiles: a click leaves its shape in `pick`.
void shape_choice(GuiCtx& ctx, Shape shape, std::optional<Shape>& pick);

// The five 38-point board colour swatches and the colour button, writing `background`.
void colour_choice_row(Rgb& background);

// Opens the section `title`, or all ten, for a window or benchmark that shows them open: call it
// after the frame's editor update, once the right panel exists. False while it doesn't.
bool open_settings_section(std::string_view title);
void open_settings_sections();

}  // namespace tav
