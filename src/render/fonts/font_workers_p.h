#pragma once

#include <functional>
#include <string>

#include "base/channel.h"
#include "render/fonts/font_manager.h"

namespace tav {

// Each worker runs on a detached thread of its own that nobody waits for: it sends its reports
// (a send to a closed editor is dropped), then calls `wake`. False, with nothing started, when no
// thread could be had.

// Finds the family's file (`font_file_for_family`), else downloads it (`download_font_family`),
// and reports `DownloadedMessage`.
bool start_font_family_worker(Sender<FontMessage> sender, std::function<void()> wake,
                              std::string family);

// Scans the installed fonts and reports them, then fetches the web-font catalogue and reports it.
bool start_font_list_worker(Sender<FontMessage> sender, std::function<void()> wake);

}  // namespace tav
