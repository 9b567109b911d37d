#include "app/autosave_step.h"

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "model/autosave_files.h"
#include "model/autosave_record.h"
#include "platform/unicode.h"

namespace tav {
namespace {

uint64_t unix_seconds_now() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    return seconds > 0 ? static_cast<uint64_t>(seconds) : 0;
}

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
                          .saved_at = unix_seconds_now(),
                          .version = std::string(program_version),
                          .project = app.project};
    (void)write_autosave(*app.autosave_claim, record);
}

}  // namespace tav
