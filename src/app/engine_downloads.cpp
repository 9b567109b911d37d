#include "app/engine_downloads.h"

#include <string>
#include <utility>

#include "app/job_start.h"
#include "app/job_workers.h"
#include "render/thorvg/thorvg_slot.h"

namespace tav {

void start_thorvg_download(EditorApp& app, const GuiCtx& ctx) {
    start_job(app, ctx, Task{"Getting the ThorVG engine…", std::string(thorvg_job_key)},
              thorvg_download_worker);
}

void start_card_engine_download(EditorApp& app, const GuiCtx& ctx) {
    start_job(app, ctx, Task{"Getting the card engine…", std::string(cards_job_key)},
              card_engine_worker);
}

void vector_engine_check(EditorApp& app, const GuiCtx& ctx) {
    if (!std::exchange(app.textures.wants_engine, false)) return;
    // The painter asks every frame while the engine is missing: a listed download answers that
    // without the engine's lock.
    if (!task_listed(app, thorvg_job_key) && !thorvg_loaded()) start_thorvg_download(app, ctx);
}

}  // namespace tav
