#include "app/add_choices.h"

#include <expected>
#include <map>
#include <string>
#include <utility>

#include "app/add_items.h"
#include "app/edit_history.h"
#include "app/fresh_item.h"
#include "app/status_message.h"
#include "base/vec2_ops.h"
#include "cards/card_kinds.h"
#include "direction/insert_snippet.h"
#include "model/item_defaults.h"
#include "model/views.h"
#include "render/element_size.h"

namespace tav {
namespace {

// Adds `kind` at the spread point as an undo step of its own, fresh, with its text focused.
void add_focused_item(EditorApp& app, Kind kind) {
    commit_changes(app);
    add_element(app, std::move(kind), std::nullopt);
    commit_changes(app);
    mark_fresh_item(app);
    app.open_content_section = true;
}

}  // namespace

void add_text_item(EditorApp& app) {
    add_focused_item(app, Text{"Your words here", new_text_size, new_text_font});
}

std::optional<Web> card_item(const Project& project, std::string_view key) {
    std::optional<Card> card = new_card(key);
    if (!card) return std::nullopt;
    card->font = most_used_text_font(project.elements).value_or("");
    const float width = stored_card_kind(*card).width;
    return new_card_web(std::move(*card), width);
}

void add_card(EditorApp& app, std::string_view key) {
    std::optional<Web> item = card_item(app.project, key);
    if (item) add_focused_item(app, std::move(*item));
}

void insert_chosen_snippet(EditorApp& app, GuiCtx& ctx, std::string_view key) {
    commit_changes(app);
    const std::expected<SnippetRange, std::string> inserted =
        insert_snippet(app.project, key, {}, item_measure(ctx.gui.fonts));
    if (!inserted) {
        set_status_message(app, ctx, inserted.error());
        return;
    }
    // A moment that built no item leaves the board, the selection and the view as they were.
    if (inserted->first == inserted->end) return;
    const std::size_t first = inserted->first;
    for (std::size_t i = first; i < inserted->end; ++i)
        app.project.elements[i].pos = rounded(app.project.elements[i].pos);
    finish_inserted_items(app, ctx, first);
    app.selection = first;
    mark_fresh_item(app);
    const Camera view = element_view(app.project, first, item_measure(ctx.gui.fonts));
    app.view_centre = view.center;
    app.view_zoom = view.zoom;
    app.open_content_section = true;
}

}  // namespace tav
