/*
 * Takes words[1] as the job id, then either asks for a cancel or prints the record, with results
 * on standard output and problems on standard error.
 */
#include "cli/job_command.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include <fmt/core.h>

#include "cli/usage.h"
#include "jobs/render_jobs.h"
#include "model/job_record.h"

namespace tav {

int show_job(std::span<const std::string> words) {
    if (words.size() < 2) return usage_error("Give the job id (see tavrolin jobs).");
    const std::string& id = words[1];
    const std::span<const std::string> rest = words.subspan(1);
    // Tested before a record is loaded, so on this path cancel_render_job alone decides whether
    // the id is good.
    if (std::ranges::find(rest, "--cancel") != rest.end()) {
        const auto cancelled = cancel_render_job(id);
        if (!cancelled) {
            fmt::print(stderr, "{}\n", cancelled.error());
            return 1;
        }
        fmt::print("Cancelling {}.\n", id);
        return 0;
    }
    const std::optional<JobInfo> job = load_render_job(id);
    if (!job) {
        fmt::print(stderr, "No job {}.\n", id);
        return 1;
    }
    fmt::print("{}\n", write_job_info(*job));
    return 0;
}

}  // namespace tav
