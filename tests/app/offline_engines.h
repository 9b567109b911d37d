#pragma once

#include <chrono>
#include <filesystem>
#include <thread>

#include "app/editor_app.h"
#include "app/gui_ctx.h"
#include "app/task_drain.h"
#include "cards/card_engine_source.h"
#include "render/thorvg/thorvg_download_service_p.h"
#include "tests/cards/card_engine_places.h"
#include "tests/platform/fixture_server.h"
#include "tests/platform/scoped_env.h"

namespace tav::test {

// Both engine downloads led to a server on 127.0.0.1 that has nothing to give (404 for all), and
// every place the engines are looked for or saved moved into a temporary folder with no browser
// in it: a download started here fails soon and reaches nothing outside.
class OfflineEngines {
  public:
    OfflineEngines() : old_thorvg_(thorvg_download_service()), old_cards_(card_engine_source()) {
        ThorvgDownloadService thorvg = old_thorvg_;
        thorvg.index_base = server_.base();
        set_thorvg_download_service(thorvg);
        set_card_engine_source({.list_base = server_.base(), .archive_host = "127.0.0.1"});
    }
    ~OfflineEngines() {
        set_thorvg_download_service(old_thorvg_);
        set_card_engine_source(old_cards_);
    }
    OfflineEngines(const OfflineEngines&) = delete;
    OfflineEngines& operator=(const OfflineEngines&) = delete;

    const std::filesystem::path& root() const { return places_.root(); }
    const FixtureServer& server() const { return server_; }

  private:
    CardEnginePlaces places_;
    ScopedEnv no_proxy_{"no_proxy", "127.0.0.1"};
    FixtureServer server_;
    ThorvgDownloadService old_thorvg_;
    CardEngineSource old_cards_;
};

// Takes in job outcomes until no task is listed; false when some are still listed after `limit`.
inline bool drain_until_idle(EditorApp& app, GuiCtx& ctx,
                             std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (true) {
        drain_task_outcomes(app, ctx);
        if (app.tasks.empty()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace tav::test
