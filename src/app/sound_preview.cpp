#include "app/sound_preview.h"

namespace tav {

std::vector<std::string> sound_preview_args(float, const std::filesystem::path&) {
    return {};
}

void play_sound_preview(EditorApp&, float) {}

void stop_sound_preview(EditorApp&) {}

void reap_sound_preview(EditorApp&, GuiCtx&) {}

}  // namespace tav
