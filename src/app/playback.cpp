#include "app/playback.h"

namespace tav {

void start_playback(EditorApp&, float) {}

float playback_total(const Project&) {
    return 0.0f;
}

void playing_frame(EditorApp&, GuiCtx&, const FrameDrawing&) {}

}  // namespace tav
