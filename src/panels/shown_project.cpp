/*
 * Returns a reference into the app, passing over a preview copy whose shape differs from the
 * current choice.
 */
#include "panels/shown_project.h"

namespace tav {

const Project& shown_project(const EditorApp& app) {
    if (app.preview_shape && app.shape_preview_project &&
        app.shape_preview_project->shape == *app.preview_shape) {
        return *app.shape_preview_project;
    }
    return app.project;
}

}  // namespace tav
