#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ai/device_report.h"
#include "app/floating_window.h"

namespace tav {

// What one frame of the Voice & music window asks for; all empty at the frame's start.
struct VoiceMusicRequests {
    bool remove_old_python = false;
    bool test_again = false;
    bool repair_ai = false;
    std::optional<std::string> install;  // a model id
};

// The "Voice & music on this computer" window's state: what the machine check found, by the
// time it answered.
struct VoiceMusicWindow {
    bool open = false;
    std::optional<DeviceReport> machine_report;
    std::map<std::string, bool> installed_models;  // by model id
    VoiceMusicRequests requests;                   // this frame's
    std::vector<std::string> log_lines;            // the install log's tail, read again every frame
};

// The frame's Voice & music window step, while open: the window through `draw`, then its
// requests, then the open flag as the window left it.
void voice_music_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw);

// Carries the requests out after the window, in order: repair ("install:repair"), clean-up
// ("install:cleanup"), test again (the report dropped, then start_system_test), install
// ("install:{id}", "Installing {title}…" or "Installing model…"); each refused while its key is
// listed.
void run_voice_music_requests(EditorApp& app, GuiCtx& ctx, const VoiceMusicRequests& requests);

}  // namespace tav
