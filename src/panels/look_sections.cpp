#include "panels/look_sections.h"

namespace tav {

void look_section(Project&) {}
void camera_settings_section(Project&) {}
void motion_section(Project&) {}
void voice_sound_section(Project&) {}

}  // namespace tav
