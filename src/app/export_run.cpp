#include "app/export_run.h"

namespace tav {

std::vector<Shape> export_shapes(const EditorApp&) {
    return {};
}

void export_window_step(EditorApp&, GuiCtx&, const ExportWindowHook&) {}

void start_export_run(EditorApp&, GuiCtx&, const std::filesystem::path&) {}

void finish_export_run(EditorApp&, GuiCtx&) {}

void export_worker(std::shared_ptr<ExportProgress>, std::vector<ShapeOutput>, Project, uint32_t,
                   Sender<ExportOutcome>, std::shared_ptr<Waker>, const RenderOutput&) {}

}  // namespace tav
