#pragma once

#include "ai/device_report.h"
#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/voice_music_step.h"

namespace tav {

// The "Voice & music on this computer" window's content for this frame: its body, filling the
// window's requests.
void voice_music_window(EditorApp& app, GuiCtx& ctx);

// The window's body: the privacy line, the machine test's spinner or its report panel, then the
// model page in a scroll area.
void voice_music_window_body(EditorApp& app, GuiCtx& ctx, VoiceMusicRequests& requests);

// The report: this computer's processor, memory, disk, graphics, Python and voice, the old Python
// row and "Test again" / "🔧 Repair AI setup".
void machine_report_panel(const DeviceReport& report, VoiceMusicRequests& requests);

}  // namespace tav
