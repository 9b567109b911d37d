#include "app/fresh_item.h"

#include "app/same_project.h"

namespace tav {

void mark_fresh_item(EditorApp& app) {
    if (app.selection && *app.selection < app.project.elements.size())
        app.fresh_item = app.project.elements[*app.selection].id;
}

bool fresh_item_untouched(const EditorApp& app) {
    // Typing into the field leaves an edit pending until the field lets the focus go.
    return app.fresh_item && app.selection && *app.selection < app.project.elements.size() &&
           app.project.elements[*app.selection].id == *app.fresh_item &&
           same_project(app.project, app.committed);
}

void fresh_item_step(EditorApp& app, GuiCtx& ctx) {
    if (app.fresh_item && !fresh_item_untouched(app)) app.fresh_item.reset();
    ctx.undo_past_text_field = app.fresh_item.has_value();
}

}  // namespace tav
