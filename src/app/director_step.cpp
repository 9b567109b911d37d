#include "app/director_step.h"

#include "direction/production_review.h"

namespace tav {

void director_window_step(EditorApp& app, GuiCtx& ctx, const DirectorWindowHook& hook) {
    if (!app.director_window_open) return;
    const Review review = review_project(app.project);
    DirectorRequests requests;
    bool open = true;
    if (hook) hook(app, ctx, open, review, requests);
    run_director_requests(app, ctx, requests);
    app.director_window_open = open;
}

void run_director_requests(EditorApp&, GuiCtx&, const DirectorRequests&) {}

}  // namespace tav
