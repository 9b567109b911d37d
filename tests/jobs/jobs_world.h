#pragma once

#include <filesystem>
#include <string>

#include "jobs/render_jobs.h"
#include "tests/platform/scoped_env.h"
#include "tests/platform/test_files.h"

namespace tav::test {

// A data folder of its own, so the jobs folder is a fresh one in a temporary folder.
class JobsWorld {
  public:
    const std::filesystem::path& root() const { return dir_.path(); }
    std::filesystem::path jobs() const { return dir_.path() / "data" / "Tavrolin" / "jobs"; }

  private:
    TempDir dir_;
    ScopedEnv data_{"XDG_DATA_HOME", (dir_.path() / "data").string()};
    ScopedEnv cache_{"XDG_CACHE_HOME", (dir_.path() / "cache").string()};
};

// A record as a launch writes it, with the given state and times.
inline JobInfo job_record(const std::string& id, const std::string& state, uint64_t started,
                          uint64_t updated) {
    return JobInfo{.id = id,
                   .kind = "export",
                   .project = "/p/talk.tavrodoc",
                   .out = "/p/talk.mp4",
                   .quality = 360,
                   .shape = "wide",
                   .state = state,
                   .frame = 0,
                   .total = 0,
                   .message = "Starting",
                   .pid = 0,
                   .started = started,
                   .updated = updated,
                   .finished = std::nullopt};
}

}  // namespace tav::test
