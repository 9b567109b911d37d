#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ai/device_report.h"
#include "app/font_rows.h"
#include "app/kept_review.h"
#include "app/service_switch.h"
#include "base/channel.h"
#include "export/export_records.h"
#include "export/export_settings.h"
#include "model/enums.h"
#include "model/project.h"

namespace tav {

// The floating windows' own states, which EditorApp holds, one member each; their steps are in
// the windows' app/NAME_step files.

// The "Export video" window's state: its choices, kept while it is closed.
struct ExportWindow {
    bool open = false;
    bool choose = false;  // set this frame by "Choose where to save…"
    OutputKind kind = OutputKind::Mp4;
    std::vector<Shape> shapes;  // the shapes ticked; empty: the project's own
    uint32_t quality = video_quality.fallback;
};

// What the Fonts window is given for one frame, and the family clicked in it.
struct FontsFrame {
    std::optional<std::size_t> target;        // the selected text or card item
    std::optional<std::string> current_font;  // the target's font
    std::string sample;                       // the text the rows are previewed in
    std::optional<std::string> chosen;        // set by a click on a row
};

// The "Fonts" window's state.
struct FontsWindow {
    bool open = false;
    std::string search;
    std::size_t category = 0;  // into font_categories; kept while the window is closed
    FontsFrame frame;          // kept between frames, so its texts keep their memory
    // The list, built again every frame into the memory of the last.
    FontNames seen;
    std::vector<FontRow> rows;
    FontFilter filter;
};

// The two direction presets of the Director window.
enum class PolishChoice : uint8_t { cinematic, bolder };

// What one frame of the Director window asks for; all empty at the frame's start.
struct DirectorRequests {
    std::optional<PolishChoice> polish;
    std::optional<std::pair<std::size_t, std::string>> use_suggestion;  // item, new opening line
    std::optional<std::size_t> show_item;
};

// The "🎬 Director" window's state.
struct DirectorWindow {
    bool open = false;
    // The review it shows, remade only when the board changes; dropped when it closes.
    std::optional<KeptReview> review;
    DirectorRequests requests;  // this frame's
};

// What one frame of the Templates window asks for; all empty at the frame's start.
struct TemplateRequests {
    std::optional<std::string> choose;  // a template key
    std::optional<Shape> picked_shape;
    bool make = false;
};

// The "📋 Templates" window's state: the template shown, its form's values and the shape picked.
struct TemplatesWindow {
    bool open = false;
    std::string key = "explain";
    std::map<std::string, std::string> fields;
    std::optional<Shape> shape;
    TemplateRequests requests;  // this frame's
};

// The texts the "Connect an AI agent" window shows, made each frame it is open.
struct AgentTexts {
    std::string command;          // the program's own executable, or "tavrolin"
    std::string snippet;          // the eight-line MCP settings entry
    std::string local_command;    // "claude mcp add tavrolin -- … --mcp"
    std::string service_address;  // "http://127.0.0.1:{port}/mcp"
    std::string http_command;     // "claude mcp add --transport http tavrolin {address}"
};

// What the window is given for one frame, and what it asks for.
struct AgentFrame {
    AgentTexts texts;
    bool running = false;  // the service answered its last probe
    bool busy = false;     // a "service" job is listed
    std::optional<std::string> copy;
    std::optional<ServiceSwitch> service;
};

// The "Connect an AI agent" window's state.
struct AgentWindow {
    bool open = false;
    AgentFrame frame;     // kept for its texts' capacity
    std::string program;  // as relaunch_executable gave it for the texts, before the replacements
    uint16_t port = 0;    // the service port of the texts
    std::optional<bool> service_running;
    double service_checked_at = 0;  // input time
    // The answer of the service probe out on a worker thread, one at a time; `stale` once a
    // service job was listed while it was out, so its answer may predate the switch.
    std::optional<Receiver<bool>> service_probe;
    bool service_probe_stale = false;
};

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

}  // namespace tav
