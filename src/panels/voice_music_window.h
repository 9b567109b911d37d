#pragma once

#include <optional>
#include <string>

#include "ai/device_report.h"
#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/voice_music_jobs.h"

namespace tav {

// The "Voice & music on this computer" window, centred, 560 × 620 at first, resizable, not
// collapsible; its close button clears `open`.
void voice_music_window(EditorApp& app, GuiCtx& ctx, bool& open, VoiceMusicRequests& requests);

// The window's body: the privacy line, the machine test's spinner or its report panel, then the
// model page in a scroll area.
void voice_music_window_body(EditorApp& app, GuiCtx& ctx, VoiceMusicRequests& requests);

// The report: this computer's processor, memory, disk, graphics, Python and voice, the old Python
// row and "Test again" / "🔧 Repair AI setup".
void machine_report_panel(const DeviceReport& report, VoiceMusicRequests& requests);

// The model page: "Voices" and "Music", one framed card per catalogue model, and the install log
// while an install runs.
void voice_music_page(EditorApp& app, GuiCtx& ctx, std::optional<std::string>& install);

}  // namespace tav
