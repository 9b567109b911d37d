#include "app/settings_rules.h"

namespace tav {

void settings_length_line(const Project&, std::string& out) {
    out.clear();
}
std::string_view background_summary(Rgb) {
    return {};
}
std::string_view hand_summary(const Project&) {
    return {};
}
std::string_view look_summary(Texture) {
    return {};
}
void camera_settings_summary(const Project&, std::string& out) {
    out.clear();
}
std::string_view motion_summary(Motion) {
    return {};
}
void voice_sound_summary(const Project&, std::string& out) {
    out.clear();
}
void music_summary(const Project&, std::string& out) {
    out.clear();
}
std::string_view presentation_summary(bool) {
    return {};
}
void ending_summary(const Project&, std::string& out) {
    out.clear();
}
void change_shape(EditorApp&, GuiCtx&, Shape) {}
void recolour_default_ink(Project&, Rgb) {}
std::size_t stretched_voice_pauses(const Project&) {
    return 0;
}
void remove_voice_pauses(Project&) {}
void voice_pause_button_text(std::size_t, std::string& out) {
    out.clear();
}
std::span<const HandChoice> hand_choices() {
    return {};
}
bool hand_tile_selected(const Project&, std::size_t) {
    return false;
}
bool apply_hand_pick(EditorApp&, GuiCtx&, const HandChoice&) {
    return false;
}
void clamp_settings_ranges(Project&) {}

}  // namespace tav
