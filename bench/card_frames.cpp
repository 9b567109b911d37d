// Renders two animated cards with the renderer into a temporary data folder, so no cache answers:
// the chart card as it comes new (its sample bars) and a 10 s animation written as an agent's
// add_html would. In the same session it then takes the same frames the way one page does them
// one after another: the document laid out and measured on the card page, then for each frame a
// seek and a screenshot, decoded and written whole into a folder of its own. The two take turns,
// so both meet the same load of the machine. The last line is the renderer's time over the one
// page's. The browser's start, which the first card of a session pays, is timed on its own.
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
#include "cards/base64.h"
#include "cards/browser_session.h"
#include "cards/card_document.h"
#include "cards/card_font_css.h"
#include "cards/card_kinds.h"
#include "cards/card_renderer.h"
#include "cards/devtools_client.h"
#include "platform/atomic_file.h"
#include "render/card_frames.h"

namespace card_frames_bench {
namespace {

using namespace tav;
using bench::Clock;
using bench::seconds_since;
using nlohmann::json;
namespace fs = std::filesystem;

constexpr int rounds = 2;
constexpr Rgb ink{34, 34, 40};
constexpr float animated_scale = 1.5f;
constexpr float frames_per_second = 25.0f;

std::vector<CardJob> animated_cards() {
    Card chart = *new_card("chart");
    chart.animate = true;
    const Card html{
        .template_key = "html",
        .fields = {{"html", R"(<h2 class="a">Ten seconds</h2><div class="box"></div>)"
                            R"(<div class="bar"></div>)"},
                   {"css",
                    ".box{width:120px;height:120px;margin:12px 0;background:var(--c1);"
                    "animation:spin 10s linear}"
                    "@keyframes spin{from{transform:rotate(0)}to{transform:rotate(1turn)}}"
                    ".bar{height:24px;background:var(--c2);animation:grow 10s linear}"
                    "@keyframes grow{from{width:0}to{width:100%}}"}},
        .animate = true,
        .font = ""};
    return {*card_key(1, Web{.card = chart, .w = card_kind("chart")->width}, ink),
            *card_key(2, Web{.card = html, .w = 600.0f}, ink)};
}

// Seconds for the renderer to render the card into an empty cache; nothing when it fails.
std::optional<double> render_fresh(const CardJob& job, Baked& baked) {
    std::error_code ignored;
    fs::remove_all(card_cache_dir(), ignored);
    with_card_frame_cache([](CardFrameCache& cache) { cache.frames.clear(); });
    const auto start = Clock::now();
    const auto rendered = render_card(job);
    if (!rendered) {
        fmt::print(stderr, "{}\n", rendered.error());
        return std::nullopt;
    }
    baked = *rendered;
    return seconds_since(start);
}

// Seconds for the card page alone to lay the document out and take the render's frames one after
// another into `folder`; nothing when a command fails.
std::optional<double> one_page(const std::string& document, const Baked& baked,
                               const fs::path& folder) {
    HeldBrowserSession held = hold_browser_session();
    if (!held.session()) return std::nullopt;
    DevToolsConnection& page = held.session()->devtools;
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directories(folder, ignored);
    const auto width = static_cast<uint32_t>(baked.w);
    std::string png;
    const auto start = Clock::now();
    auto failed = [](const std::string& why) {
        fmt::print(stderr, "{}\n", why);
        return std::nullopt;
    };
    if (auto sized = cdp_call(page, "Emulation.setDeviceMetricsOverride",
                              device_metrics_params(width, 1, animated_scale), true);
        !sized) {
        return failed(sized.error());
    }
    if (auto blank = cdp_call(page, "Page.navigate", {{"url", "about:blank"}}, true); !blank)
        return failed(blank.error());
    const auto tree = cdp_call(page, "Page.getFrameTree", json::object(), true);
    if (!tree) return failed(tree.error());
    const std::string frame = tree->value(json::json_pointer("/frameTree/frame/id"), "");
    if (auto set = cdp_call(page, "Page.setDocumentContent",
                            {{"frameId", frame}, {"html", document}}, true);
        !set) {
        return failed(set.error());
    }
    if (auto measured = cdp_evaluate(page, measure_script(), true); !measured)
        return failed(measured.error());
    if (auto sized = cdp_call(
            page, "Emulation.setDeviceMetricsOverride",
            device_metrics_params(width, static_cast<uint32_t>(baked.h), animated_scale), true);
        !sized) {
        return failed(sized.error());
    }
    for (uint32_t i = 0; i < baked.frames; ++i) {
        const float time = static_cast<float>(i) / frames_per_second;
        if (auto sought = cdp_evaluate(page, fmt::format("brenso.__seek({})", time), false);
            !sought) {
            return failed(sought.error());
        }
        const auto shot = cdp_call(page, "Page.captureScreenshot",
                                   {{"format", "png"}, {"optimizeForSpeed", true}}, true);
        if (!shot) return failed(shot.error());
        if (auto decoded = base64_decode(shot->value("data", ""), png); !decoded)
            return failed(decoded.error());
        if (auto written = write_file_atomic(folder / fmt::format("f{:04}.png", i), png); !written)
            return failed(written.error());
    }
    return seconds_since(start);
}

int run(const fs::path& data) {
    const auto browser_start = Clock::now();
    {
        HeldBrowserSession held = hold_browser_session();
        auto started = start_browser();
        if (!started) {
            fmt::print(stderr, "{}\n", started.error());
            return 1;
        }
        held.session() = std::move(*started);
    }
    const double start_secs = seconds_since(browser_start);

    const std::vector<CardJob> jobs = animated_cards();
    std::vector<std::string> documents;
    for (const CardJob& job : jobs) {
        documents.push_back(
            card_document(job.card, card_font_css(job.ink, job.card.font), job.width));
    }
    std::vector<double> ours(jobs.size(), 1e30);
    std::vector<double> alone(jobs.size(), 1e30);
    std::vector<Baked> records(jobs.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < jobs.size(); ++i) {
            const auto rendered = render_fresh(jobs[i], records[i]);
            if (!rendered) return 1;
            const auto taken = one_page(documents[i], records[i], data / "one-page");
            if (!taken) return 1;
            ours[i] = std::min(ours[i], *rendered);
            alone[i] = std::min(alone[i], *taken);
        }
    }
    fmt::print("browser start: {:.2f} s (the first card of a session pays it)\n", start_secs);
    double ours_total = 0.0;
    double alone_total = 0.0;
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        fmt::print("{}: {} frames, renderer {:.2f} s, one page {:.2f} s\n",
                   jobs[i].card.template_key, records[i].frames, ours[i], alone[i]);
        ours_total += ours[i];
        alone_total += alone[i];
    }
    fmt::print("card_frames: {:.2f} (goal: at most 0.35)\n", ours_total / alone_total);
    return 0;
}

}  // namespace

int main(int, char**) {
    const std::optional<fs::path> data = bench::make_bench_folder();
    if (!data) return 1;
    setenv("XDG_DATA_HOME", data->c_str(), 1);
    const int status = run(*data);
    close_card_engine();
    std::error_code ignored;
    fs::remove_all(*data, ignored);
    return status;
}

}  // namespace card_frames_bench
