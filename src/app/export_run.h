#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/waker.h"
#include "base/channel.h"
#include "export/export_records.h"
#include "model/project.h"

namespace tav {

inline constexpr std::string_view export_running_message = "A video is already being saved.";
inline constexpr std::string_view export_stopped_message =
    "The export stopped unexpectedly. A crash report was saved in the app's logs folder.";

// The shapes the next export makes: the ticked ones in the order Wide, Tall, Square, each once;
// the project's own shape when none is ticked.
std::vector<Shape> export_shapes(const EditorApp& app);

// Starts an export batch to the chosen target on a thread of its own, or refuses while one runs.
void start_export_run(EditorApp& app, GuiCtx& ctx, const std::filesystem::path& target);

// While a batch runs: a frame in 0.2 s, and its outcome, once sent, becomes the status message.
void finish_export_run(EditorApp& app, GuiCtx& ctx);

// Makes one output; render_video, or a test's stand-in.
using RenderOutput = std::function<ExportOutcome(const Project&, const std::filesystem::path&,
                                                 uint32_t, Shape, ExportProgress&)>;

// The body of a batch's thread: the outputs in turn, stopping at the first that isn't saved;
// sends exactly one outcome, then wakes the editor.
void export_worker(std::shared_ptr<ExportProgress> progress, std::vector<ShapeOutput> outputs,
                   Project project, uint32_t quality, Sender<ExportOutcome> results,
                   std::shared_ptr<Waker> waker, const RenderOutput& render);

}  // namespace tav
