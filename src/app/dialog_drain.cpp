/*
 * Turns the file dialogs' answers into changes of the editor. drain_dialog_results takes them off
 * the channel one at a time and hands each to apply_dialog_result, which visits the variant with
 * ApplyDialogResult. That visitor needs an overload for each alternative, so a kind added to
 * DialogResult doesn't compile until it is handled here.
 */
#include "app/dialog_drain.h"

#include <expected>
#include <utility>
#include <variant>

#include "app/add_items.h"
#include "app/export_run.h"
#include "app/file_actions.h"
#include "app/project_open.h"
#include "app/status_message.h"
#include "model/project.h"

namespace tav {
namespace {

// Where the pen tip lies in a hand picture the user brings, as a fraction of its size.
constexpr Vec2 own_hand_tip{0.08f, 0.08f};

struct ApplyDialogResult {
    EditorApp& app;
    GuiCtx& ctx;

    void operator()(const dialog_result::Open& open) const {
        if (!open_project_file(app, open.path)) set_status_message(app, ctx, not_a_project_message);
    }
    // The waiting action runs only after a write that succeeded; a failed save drops it.
    void operator()(const dialog_result::SaveAs& save) const {
        if (write_project_file(app, ctx, save.path)) run_file_action(app, ctx, save.then);
    }
    void operator()(const dialog_result::Picture& picture) const {
        import_picture(app, ctx, picture.path, std::nullopt);
    }
    // A stored tempo would describe the former file, so it goes with it.
    void operator()(const dialog_result::Music& music) const {
        app.project.music = music.path.string();
        app.project.music_bpm.reset();
    }
    void operator()(const dialog_result::ExportTarget& target) const {
        start_export_run(app, ctx, target.path);
    }
    // The tip is a fraction: in a 500 by 250 picture, (0.08, 0.08) is the point (40, 20).
    void operator()(const dialog_result::HandPicture& hand) const {
        app.project.hand_photo =
            HandPhoto{.path = hand.path.string(), .tip = own_hand_tip, .scale = 1.0f};
        app.project.hand_look = HandLook::Photo;
    }
};

}  // namespace

void drain_dialog_results(EditorApp& app, GuiCtx& ctx) {
    // The first error from try_recv, an empty channel included, ends the loop.
    while (std::expected<DialogResult, RecvError> result = app.dialogs.rx.try_recv())
        apply_dialog_result(app, ctx, *result);
}

void apply_dialog_result(EditorApp& app, GuiCtx& ctx, const DialogResult& result) {
    std::visit(ApplyDialogResult{app, ctx}, result);
}

}  // namespace tav
