// Renders the 13 default cards as stills in one browser session into a temporary data folder,
// then, in the same session, takes a bare screenshot of the same documents: each set into the
// page's frame and captured once, at the card's size (the viewport is sized outside the timing).
// The first render includes the browser's start. The last line is a warm render over a bare
// screenshot: what the renderer adds to what the browser has to do anyway.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fmt/core.h>

#include "bench_run.h"
#include "cards/browser_session.h"
#include "cards/card_document.h"
#include "cards/card_font_css.h"
#include "cards/card_kinds.h"
#include "cards/card_renderer.h"
#include "cards/devtools_client.h"
#include "render/card_frames.h"

namespace cards_bench {
namespace {

using namespace tav;
using bench::Clock;
using bench::seconds_since;
namespace fs = std::filesystem;

constexpr int rounds = 5;
constexpr Rgb ink{34, 34, 40};

std::vector<CardJob> default_still_cards() {
    std::vector<CardJob> jobs;
    for (const CardKind& kind : CARD_KINDS) {
        Card card = *new_card(kind.key);
        card.animate = false;
        jobs.push_back(*card_key(jobs.size() + 1, Web{.card = card, .w = kind.width}, ink));
    }
    return jobs;
}

// Seconds for one render of every card, each into an empty cache; nothing when one fails.
std::optional<double> render_all(const std::vector<CardJob>& jobs, std::vector<Baked>& records) {
    std::error_code ignored;
    fs::remove_all(card_cache_dir(), ignored);
    records.clear();
    const auto start = Clock::now();
    for (const CardJob& job : jobs) {
        auto baked = render_card(job);
        if (!baked) {
            std::fprintf(stderr, "%s\n", baked.error().c_str());
            return std::nullopt;
        }
        records.push_back(*baked);
    }
    return seconds_since(start);
}

// Seconds for setting each document into the page and capturing it once, at the size its render
// gave it; nothing when a command fails.
std::optional<double> screenshot_all(const std::vector<std::string>& documents,
                                     const std::vector<Baked>& records) {
    HeldBrowserSession held = hold_browser_session();
    if (!held.session()) return std::nullopt;
    DevToolsConnection& page = held.session()->devtools;
    const auto tree = cdp_call(page, "Page.getFrameTree", nlohmann::json::object(), true);
    if (!tree) return std::nullopt;
    const std::string frame = tree->value(nlohmann::json::json_pointer("/frameTree/frame/id"), "");
    double total = 0.0;
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const auto sized =
            cdp_call(page, "Emulation.setDeviceMetricsOverride",
                     device_metrics_params(static_cast<uint32_t>(records[i].w),
                                           static_cast<uint32_t>(records[i].h), 2.0f),
                     true);
        const auto start = Clock::now();
        const auto set = cdp_call(page, "Page.setDocumentContent",
                                  {{"frameId", frame}, {"html", documents[i]}}, true);
        const auto shot = cdp_call(page, "Page.captureScreenshot", {{"format", "png"}}, true);
        total += seconds_since(start);
        for (const auto* answer : {&sized, &set, &shot}) {
            if (!*answer) {
                std::fprintf(stderr, "%s\n", answer->error().c_str());
                return std::nullopt;
            }
        }
    }
    return total;
}

int run(const std::vector<CardJob>& jobs) {
    const auto cold_start = Clock::now();
    if (const auto first = render_card(jobs.front()); !first) {
        std::fprintf(stderr, "%s\n", first.error().c_str());
        return 1;
    }
    const double cold = seconds_since(cold_start);

    std::vector<std::string> documents;
    for (const CardJob& job : jobs) {
        documents.push_back(
            card_document(job.card, card_font_css(job.ink, job.card.font), job.width));
    }
    // Renders and bare screenshots take turns, so both meet the same load of the machine.
    double warm = 1e30;
    double bare = 1e30;
    std::vector<Baked> records;
    for (int round = 0; round < rounds; ++round) {
        const auto rendered = render_all(jobs, records);
        if (!rendered) return 1;
        const auto shot = screenshot_all(documents, records);
        if (!shot) return 1;
        warm = std::min(warm, *rendered);
        bare = std::min(bare, *shot);
    }
    const double n = static_cast<double>(jobs.size());
    fmt::print("cold start: {:.2f} s (the first card, the browser's start included)\n", cold);
    fmt::print("per card: warm render {:.1f} ms, bare screenshot {:.1f} ms\n", warm / n * 1000.0,
               bare / n * 1000.0);
    fmt::print("cards: {:.2f} (goal: at most 1.5)\n", warm / bare);
    return 0;
}

}  // namespace

int main(int, char**) {
    std::string data = (fs::temp_directory_path() / "tav-bench-cards-XXXXXX").string();
    if (mkdtemp(data.data()) == nullptr) return 1;
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    const int status = run(default_still_cards());
    close_card_engine();
    std::error_code ignored;
    fs::remove_all(data, ignored);
    return status;
}

}  // namespace cards_bench
