#include "app/templates_step.h"

#include <expected>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "app/add_items.h"
#include "app/edit_history.h"
#include "app/editor_app.h"
#include "app/status_message.h"
#include "direction/video_templates.h"
#include "model/timing.h"
#include "render/element_size.h"

namespace tav {
namespace {

// The board a template builds on: the project's settings with an empty title and no items, in the
// chosen shape or the project's own.
Project template_base(const Project& project, std::optional<Shape> shape) {
    Project base = project;
    base.title.clear();
    base.elements.clear();
    base.shape = shape.value_or(project.shape);
    return base;
}

// Builds the chosen template on a copy of the board: the board changes only when the build
// succeeded, and then as one undo step.
void make_template_video(EditorApp& app, GuiCtx& ctx) {
    commit_changes(app);
    const TemplatesWindow& window = app.templates_window;
    Project built = template_base(app.project, window.shape);
    const auto made =
        build_from_template(built, window.key, window.fields, item_measure(ctx.gui.fonts));
    if (!made) {
        set_status_message(app, ctx, made.error());
        return;
    }
    app.project = std::move(built);
    finish_inserted_items(app, ctx, 0);
    app.selection.reset();
    app.view_fitted = false;
    set_status_message(app, ctx,
                       fmt::format("Your video is ready ({:.0f} s). Press Play to watch it. Undo "
                                   "brings your old board back.",
                                   compute_total_secs(app.project)));
}

}  // namespace

void templates_window_step(EditorApp& app, GuiCtx& ctx, const WindowDraw& draw) {
    TemplatesWindow& window = app.templates_window;
    if (!window.open) return;
    window.requests = {};
    bool open = true;
    if (draw) draw(app, ctx, open);
    run_template_requests(app, ctx, window.requests);
    if (!window.requests.make) window.open = open;
}

void run_template_requests(EditorApp& app, GuiCtx& ctx, const TemplateRequests& requests) {
    TemplatesWindow& window = app.templates_window;
    if (requests.choose) {
        window.key = *requests.choose;
        window.fields = template_examples(window.key);
    }
    if (requests.picked_shape) window.shape = *requests.picked_shape;
    if (requests.make) {
        make_template_video(app, ctx);
        window.open = false;
    }
}

}  // namespace tav
