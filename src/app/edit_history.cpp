#include "app/edit_history.h"

#include <iterator>
#include <utility>

#include "app/same_project.h"
#include "base/vec2_ops.h"
#include "model/item_defaults.h"

namespace tav {
namespace {

// Whether going from one project to the other adds, removes or moves whole shots: another shape,
// other items in the play order, or another own camera on any of them. Moving an item alone
// keeps its shot.
bool shots_differ(const Project& a, const Project& b) {
    if (a.shape != b.shape || a.elements.size() != b.elements.size()) return true;
    for (std::size_t i = 0; i < a.elements.size(); ++i) {
        if (a.elements[i].id != b.elements[i].id || a.elements[i].camera != b.elements[i].camera)
            return true;
    }
    return false;
}

// Takes the newest entry of `from` as the project; the project it replaces goes onto `to`.
void step_to(EditorApp& app, std::vector<Project>& from, bool onto_undo) {
    // The changed content may lie out of the view: the board view fits it in again.
    if (shots_differ(app.project, from.back())) app.view_fitted = false;
    Project replaced = std::exchange(app.project, std::move(from.back()));
    from.pop_back();
    if (onto_undo) {
        push_undo_step(app, std::move(replaced));
    } else {
        app.redo_stack.push_back(std::move(replaced));
    }
    app.committed = app.project;
    if (app.selection && *app.selection >= app.project.elements.size()) app.selection.reset();
    app.unsaved = true;
}

}  // namespace

void push_undo_step(EditorApp& app, Project replaced) {
    app.undo_stack.push_back(std::move(replaced));
    if (app.undo_stack.size() > max_undo_steps) {
        const auto excess = static_cast<std::ptrdiff_t>(app.undo_stack.size() - max_undo_steps);
        app.undo_stack.erase(app.undo_stack.begin(), app.undo_stack.begin() + excess);
    }
}

void commit_changes(EditorApp& app) {
    if (same_project(app.project, app.committed)) return;
    push_undo_step(app, std::exchange(app.committed, app.project));
    app.redo_stack.clear();
    app.unsaved = true;
}

void undo(EditorApp& app) {
    commit_changes(app);
    if (app.undo_stack.empty()) return;
    step_to(app, app.undo_stack, false);
}

void redo(EditorApp& app) {
    if (app.redo_stack.empty()) return;
    step_to(app, app.redo_stack, true);
}

void duplicate_selected(EditorApp& app) {
    std::vector<Element>& items = app.project.elements;
    if (!app.selection || *app.selection >= items.size()) return;
    const std::size_t i = *app.selection;
    Element copy = items[i];
    copy.id = app.project.next_id++;
    copy.pos = copy.pos + duplicate_offset;
    copy.camera.reset();
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(copy));
    app.selection = i + 1;
}

}  // namespace tav
