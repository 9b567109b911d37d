#include "panels/voice_music_window.h"

namespace tav {

void voice_music_window(EditorApp&, GuiCtx&, bool&, VoiceMusicRequests&) {}
void voice_music_window_body(EditorApp&, GuiCtx&, VoiceMusicRequests&) {}
void machine_report_panel(const DeviceReport&, VoiceMusicRequests&) {}
void voice_music_page(EditorApp&, GuiCtx&, std::optional<std::string>&) {}

}  // namespace tav
