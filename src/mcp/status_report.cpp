/*
 * Gathers the program's version, engines, tools, service port and render activity into one JSON
 * object. A nonzero serving_port is reported as it stands; at zero the port from service_port() is
 * probed first, and null stands for no answer.
 */
#include "mcp/status_report.h"

#include <algorithm>
#include <string>

#include "base/version.h"
#include "cards/browser_search.h"
#include "export/probe_tool.h"
#include "jobs/render_jobs.h"
#include "mcp/service_probe.h"
#include "model/service_port.h"
#include "render/thorvg/thorvg_slot.h"

namespace tav {

// Atomic, so that one thread can store the port while another builds a report.
std::atomic<uint16_t> serving_port{0};

namespace {

nlohmann::json report_text_or_null(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

nlohmann::json running_service_port() {
    // Loaded once into own, so the value tested is the value returned even if the port changes in
    // between.
    if (const uint16_t own = serving_port.load(); own != 0) return own;
    const uint16_t port = service_port();
    return probe_service(port) ? nlohmann::json(port) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json status_report() {
    nlohmann::json report = nlohmann::json::object();
    report["app"] = program_display_name;
    report["version"] = program_version;
    report["card_engine"] = report_text_or_null(card_engine_name());
    report["thorvg"] = report_text_or_null(thorvg_version());
    report["ffmpeg"] = probe_tool("ffmpeg");
    report["service"] = running_service_port();
    const auto jobs = list_render_jobs();
    // Jobs in another state are in the list too, so its size would count too many.
    report["jobs_running"] =
        std::ranges::count_if(jobs, [](const JobInfo& job) { return job.state == "running"; });
    return report;
}

}  // namespace tav
