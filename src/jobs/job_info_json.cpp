/*
 * Copies a job record field by field into a JSON object. A job that hasn't finished gets an
 * explicit null, so the `finished` key is present either way.
 */
#include "jobs/job_info_json.h"

namespace tav {

nlohmann::json job_info_json(const JobInfo& job) {
    return {
        {"id", job.id},
        {"kind", job.kind},
        {"project", job.project},
        {"out", job.out},
        {"quality", job.quality},
        {"shape", job.shape},
        {"state", job.state},
        {"frame", job.frame},
        {"total", job.total},
        {"message", job.message},
        {"pid", job.pid},
        {"started", job.started},
        {"updated", job.updated},
        {"finished", job.finished ? nlohmann::json(*job.finished) : nlohmann::json(nullptr)},
    };
}

}  // namespace tav
