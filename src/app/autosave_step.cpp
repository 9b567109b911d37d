#include "app/autosave_step.h"

#include <unistd.h>

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "jobs/render_jobs.h"
#include "model/autosave_files.h"
#include "model/autosave_record.h"
#include "platform/unicode.h"

namespace tav {
namespace {

// The project file as the record names it: a path that is not valid Unicode can't be, and the
// work is kept without it.
std::optional<std::string> original_text(const std::optional<std::filesystem::path>& path) {
    if (!path) return std::nullopt;
    std::string text = path->string();
    if (to_valid_utf8(text) != text) return std::nullopt;
    return text;
}

}  // namespace

void autosave_step(EditorApp& app, GuiCtx& ctx) {
    if (!app.autosave_live) return;
    repaint_after(ctx, autosave_repaint_secs);
    const double now = ctx.input_time;
    if (!app.unsaved || !(now - app.last_autosave > autosave_interval_secs)) return;
    // Set first, so a failed attempt waits for the next interval rather than the next frame.
    app.last_autosave = now;

    if (!app.autosave_claim) {
        std::expected<AutosaveClaim, std::string> claim =
            claim_autosave_file(ensure_autosave_folder(), getpid());
        if (!claim) return;
        app.autosave_claim = std::move(*claim);
    }
    const Autosave record{.original = original_text(app.path),
                          .saved_at = unix_now_secs().value_or(0),
                          .version = std::string(program_version),
                          .project = app.project};
    (void)write_autosave(*app.autosave_claim, record);
}

}  // namespace tav
