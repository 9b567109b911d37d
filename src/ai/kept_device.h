#pragma once

#include <string_view>

#include "ai/device_report.h"

namespace tav {

// What the agents' read-only tools report about this computer, measured once and kept, so each
// call after the first answers at once. The lasting facts (processor, memory, graphics card,
// Python, ffmpeg, the speech engine) are measured once per process. The installed models and the
// unused Python setup are kept until an install finishes: forget_kept_installs in this process,
// or a change of the AI folder or of its install log, which every install in any process writes.
// The free disk is measured on every call. Any thread may call these; one measures while the
// others wait.
DeviceReport kept_device_report();

// model_installed, kept as above.
bool kept_model_installed(std::string_view id);

// Drops the kept installs, so the next call checks them again.
void forget_kept_installs();

}  // namespace tav
