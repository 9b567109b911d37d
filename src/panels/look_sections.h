#pragma once

#include "model/project.h"

namespace tav {

// The bodies of the "Look", "Camera", "Motion" and "Voice & sound" sections of the settings page.
void look_section(Project& project);
void camera_settings_section(Project& project);
void motion_section(Project& project);
void voice_sound_section(Project& project);

}  // namespace tav
