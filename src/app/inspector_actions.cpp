/*
 * Turns an action word recorded by the item inspector into a change of the project, of the view or
 * of the job list. The index is checked against the item list before any branch runs. "as_html",
 * "show" and "narrate" then work on that index, while the moves, the duplicate and the delete go
 * by the app's selection. The voice-over leads out of this code: the pending edit is committed,
 * the narration copied into a request, and the request handed to a background job that shares
 * nothing with the item.
 */
#include "app/inspector_actions.h"

#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "app/edit_history.h"
#include "app/job_start.h"
#include "app/job_workers.h"
#include "app/timeline_order.h"
#include "cards/card_font_css.h"
#include "cards/card_page.h"
#include "render/element_size.h"
#include "render/fonts/font_manager.h"

namespace tav {
namespace {

constexpr std::string_view voice_over_label = "Making the voice-over…";

}  // namespace

void run_inspector_action(EditorApp& app, GuiCtx& ctx, std::size_t index, std::string_view word) {
    if (index >= app.project.elements.size()) return;
    namespace action = inspector_action;
    if (word == action::fonts) {
        open_fonts_window(app);
    } else if (word == action::as_html) {
        convert_card_to_html(app.project.elements[index]);
    } else if (word == action::show) {
        show_item_view(app, ctx, index);
    } else if (word == action::narrate) {
        start_voice_over(app, ctx, index);
    } else if (word == action::up) {
        move_selected_item(app, -1);
    } else if (word == action::down) {
        move_selected_item(app, 1);
    } else if (word == action::dup) {
        duplicate_selected(app);
    } else if (word == action::del) {
        delete_selected_item(app);
    }
}

void open_fonts_window(EditorApp& app) {
    app.fonts_window.open = true;
    request_font_list(app.fonts);
}

void convert_card_to_html(Element& element) {
    Web* web = std::get_if<Web>(&element.kind);
    if (!web) return;
    Card& card = web->card;
    // The page takes only the ink from its theme; the font's file stays out of the fields (the
    // renderer embeds it from `font` on every render), so none is looked for, nor fetched on the
    // window's thread.
    const CardTheme theme =
        card_font_css(element.color, card.font, [](std::string_view) { return std::nullopt; });
    // Built before the template and fields below change, because the page is made from the card as
    // it stands; clearing the fields first would lose what it is built from.
    CardPage page = card_page(card, theme);
    card.template_key = "html";
    card.fields.clear();
    card.fields.emplace("html", std::move(page.body));
    card.fields.emplace("css", std::move(page.stylesheet));
}

void move_selected_item(EditorApp& app, int step) {
    std::vector<Element>& items = app.project.elements;
    if (!app.selection || *app.selection >= items.size()) return;
    const std::size_t from = *app.selection;
    // Signed, so a step of -1 from item 0 gives -1 and is turned away below instead of wrapping to
    // a huge index. In a list of three, item 2 stepped by 1 gives 3, which is the size, and is
    // turned away too.
    const std::ptrdiff_t to = static_cast<std::ptrdiff_t>(from) + step;
    if (to < 0 || to >= std::ssize(items)) return;
    std::swap(items[from], items[static_cast<std::size_t>(to)]);
    app.selection = static_cast<std::size_t>(to);
}

void delete_selected_item(EditorApp& app) {
    std::vector<Element>& items = app.project.elements;
    if (app.selection && *app.selection < items.size())
        items.erase(std::next(items.begin(), static_cast<std::ptrdiff_t>(*app.selection)));
    // Cleared even when nothing was erased: a stale index goes away, and after an erase the old
    // index would name the item that moved up into the gap.
    app.selection.reset();
}

void show_item_view(EditorApp& app, GuiCtx& ctx, std::size_t index) {
    view_item(app, index, item_measure(ctx.gui.fonts));
}

void start_voice_over(EditorApp& app, GuiCtx& ctx, std::size_t index) {
    // The words just typed become an undo step of their own before the job reads them.
    commit_changes(app);
    // The bounds check and the references into the list come after the commit, so nothing taken
    // from the list is held across that call.
    if (index >= app.project.elements.size()) return;
    const Element& element = app.project.elements[index];
    if (!element.narration) return;
    std::string key = narration_job_key(element.id);
    // start_job makes the same test; asking here first saves copying the script for a job that
    // wouldn't start.
    if (task_listed(app, key)) return;
    const Narration& narration = *element.narration;
    VoiceOverRequest request{.item_id = element.id,
                             .words = narration.text,
                             .model = narration.model,
                             .voice = narration.voice,
                             .clip = narration_clip_base(app.path, element.id)};
    // The lambda owns the request, since the thread outlives this call, and is mutable so that it
    // can move the request on to the worker.
    start_job(app, ctx, Task{std::string(voice_over_label), std::move(key)},
              [request = std::move(request)](JobReply reply) mutable {
                  voice_over_worker(std::move(request), std::move(reply));
              });
}

}  // namespace tav
