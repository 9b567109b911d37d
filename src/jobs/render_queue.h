#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/job_record.h"
#include "platform/descriptors.h"

namespace tav {

// Background renders take turns, across every process that starts them (the service, the
// editor's handoff): at most render_slot_count() render at once, each holding an exclusive flock
// on one slot file of the jobs folder for as long as it renders. The others wait "queued" and
// start in the order they were asked. The kernel lets go of a lock whose process died, so a
// render that was killed frees its slot at once. A slot file that can't be used as a lock (a link,
// another user's file, a FIFO, a folder) is replaced (open_lock_file), and a render whose slot file
// can't be replaced fails with the sentence naming it rather than wait for ever.

// How many background renders run at once: one for every two usable processors and for every
// 768 MiB of available memory, the smaller, at least one. TAVROLIN_RENDER_SLOTS, a whole number
// from 1 up, sets it instead.
uint32_t render_slot_count();

// The lock file of slot `index` ("slot-INDEX.lock" in the jobs folder).
std::filesystem::path render_slot_path(uint32_t index);

// Whether `job`'s turn has come among `jobs`: none asked before it (started earlier, or in the
// same second with a smaller id) still waits queued with its process alive or not yet started.
bool render_turn_come(const JobInfo& job, std::span<const JobInfo> jobs);

// The lock of the first free slot among the first `count`, held until the descriptor closes
// (close-on-exec, so no program the render runs keeps it); none while every one is taken.
// open_lock_file's sentence for a slot file that can't be replaced.
std::expected<std::optional<UniqueFd>, std::string> take_render_slot(uint32_t count);

// Keeps the job waiting "queued" until its turn has come and a slot is free, then records it
// running and gives the slot's lock. It looks four times a second, and rewrites its record every
// few seconds so that it never reads as stopped. None once `cancel` is set or the job's cancel
// marker is there; take_render_slot's sentence for a slot file that can't be replaced. A job
// without a record waits only for a slot.
std::expected<std::optional<UniqueFd>, std::string> wait_for_render_slot(
    std::string_view id, const std::atomic<bool>& cancel);

}  // namespace tav
