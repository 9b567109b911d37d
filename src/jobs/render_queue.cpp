#include "jobs/render_queue.h"

#include <sys/file.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <fmt/core.h>

#include "base/try.h"
#include "jobs/render_jobs.h"
#include "platform/lock_file.h"
#include "platform/process.h"
#include "platform/processors.h"

namespace tav {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t processors_per_render = 2;
// Frames drawn ahead within 128 MiB, the textures and the encoder: an export at 1080p peaks at
// 660 to 710 MiB, the sample video's and a board of a text and a drawing alike.
constexpr uint64_t memory_per_render = uint64_t{768} << 20;
constexpr auto queue_poll = 250ms;
// Far inside the stale rule's 30 s, without a write (and its fsync) at every look.
constexpr auto queued_heartbeat = 5s;

std::optional<uint32_t> forced_slot_count() {
    const char* setting = std::getenv("TAVROLIN_RENDER_SLOTS");
    if (setting == nullptr) return std::nullopt;
    const std::string_view text(setting);
    uint32_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (error != std::errc() || end != text.data() + text.size() || count == 0) return std::nullopt;
    return count;
}

bool asked_before(const JobInfo& a, const JobInfo& b) {
    return std::tie(a.started, a.id) < std::tie(b.started, b.id);
}

// A queued job whose process is gone holds no place; one whose launcher hasn't yet written its
// process id does, until the stale rule ends it.
bool still_waiting(const JobInfo& job) {
    return job.state == "queued" && (job.pid == 0 || process_alive(static_cast<pid_t>(job.pid)));
}

}  // namespace

uint32_t render_slot_count() {
    if (const std::optional<uint32_t> forced = forced_slot_count()) return *forced;
    const uint64_t by_processors = usable_processors() / processors_per_render;
    const std::optional<uint64_t> memory = available_memory();
    const uint64_t by_memory = memory ? *memory / memory_per_render : by_processors;
    return static_cast<uint32_t>(std::max<uint64_t>(1, std::min(by_processors, by_memory)));
}

std::filesystem::path render_slot_path(uint32_t index) {
    return jobs_folder() / fmt::format("slot-{}.lock", index);
}

bool render_turn_come(const JobInfo& job, std::span<const JobInfo> jobs) {
    return std::ranges::none_of(jobs, [&job](const JobInfo& other) {
        return other.id != job.id && asked_before(other, job) && still_waiting(other);
    });
}

std::expected<std::optional<UniqueFd>, std::string> take_render_slot(uint32_t count) {
    for (uint32_t index = 0; index < count; ++index) {
        UniqueFd lock = TAV_TRY(open_lock_file(render_slot_path(index)));
        if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) return lock;
    }
    return std::nullopt;
}

std::expected<std::optional<UniqueFd>, std::string> wait_for_render_slot(
    std::string_view id, const std::atomic<bool>& cancel) {
    std::optional<std::chrono::steady_clock::time_point> noted;
    for (;; std::this_thread::sleep_for(queue_poll)) {
        if (cancel.load(std::memory_order_relaxed) || render_job_cancel_asked(id))
            return std::nullopt;
        const std::optional<JobInfo> self = load_render_job(id);
        if (self) {
            const auto now = std::chrono::steady_clock::now();
            if (!noted || now - *noted >= queued_heartbeat) {
                update_render_job(id, [](JobInfo& job) { job.state = "queued"; });
                noted = now;
            }
            if (!render_turn_come(*self, list_render_jobs())) continue;
        }
        std::optional<UniqueFd> slot = TAV_TRY(take_render_slot(render_slot_count()));
        if (!slot) continue;
        update_render_job(id, [](JobInfo& job) {
            job.state = "running";
            job.message = "Starting";
        });
        return slot;
    }
}

}  // namespace tav
