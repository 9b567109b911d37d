#pragma once

#include <atomic>
#include <cstdint>

#include <nlohmann/json.hpp>

namespace tav {

// The port this process serves agents on, 0 when it serves none; `serve` sets it once it listens.
extern std::atomic<uint16_t> serving_port;

// What is ready on this computer, as seven keys: "app" ("Tavrolin"), "version", "card_engine"
// (the browser's display name, or null), "thorvg" (the loaded engine's version, or null; the
// report never loads it), "ffmpeg" (whether it runs), "service" (the port of the agent service
// when it runs: serving_port inside the service itself, else the port of service_port() when
// Tavrolin's own service answers there; null otherwise) and "jobs_running" (background renders
// still reporting). Never fails; blocks on the ffmpeg run and, outside the service, on the
// health request (at most 0.4 s to connect and 2 s for the answer).
nlohmann::json status_report();

}  // namespace tav
