#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/channel.h"
#include "export/export_records.h"
#include "export/export_settings.h"
#include "model/camera_path.h"
#include "model/project.h"

namespace tav {

// A background job now running. At most one per key: a starter whose key is listed starts
// nothing; the job's outcome takes it off the list.
struct Task {
    std::string label;  // shown while it runs, e.g. "Starting the service…"
    std::string key;    // "service", "music", "device", "thorvg", "cards", "narr:" + id, ...
};

// The camera plan the player paints from, with what it was planned from: made again only when the
// shown project or the font registry (which measures its texts) has changed.
struct PlayerPlan {
    Project project;
    uint64_t font_generation = 0;
    CameraPlan plan;
};

// What waits behind the unsaved-changes question, or follows a save.
enum class FileAction : uint8_t { New, Open, Quit };

// An in-editor export batch in progress.
struct ExportRun {
    Receiver<ExportOutcome> results;   // the batch's one outcome, sent when it ends
    std::vector<ShapeOutput> outputs;  // what the batch makes, in order
    Project project;                   // the copy being exported
    std::shared_ptr<ExportProgress> progress;
    uint32_t quality = video_quality.fallback;
    OutputKind kind = OutputKind::Mp4;
};

}  // namespace tav
