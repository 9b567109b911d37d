#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tav {

// One background render, as its record file in the jobs folder holds it. Times are whole Unix
// seconds.
struct JobInfo {
    std::string id;
    std::string kind = "export";
    std::string project;  // absolute path of the project file rendered
    std::string out;      // absolute path of the one output written
    uint32_t quality = 0;
    std::string shape;  // "wide", "tall" or "square"; empty in a record that leaves it out
    // "queued", "running", "done", "failed" or "cancelled"; "stopped" is only ever read, never
    // stored
    std::string state;
    uint32_t frame = 0;
    uint32_t total = 0;  // 0 until the render knows it
    std::string message;
    uint32_t pid = 0;  // the render process; 0 until it has started
    uint64_t started = 0;
    uint64_t updated = 0;
    std::optional<uint64_t> finished;
    friend bool operator==(const JobInfo&, const JobInfo&) = default;
};

// The record file: one object of the fourteen keys in declared order, indented by two spaces, no
// newline after the closing brace.
std::string write_job_info(const JobInfo& job);

// The record of a record text, or "{message} at line L column C" for the first error. `shape` and
// `finished` may be missing; other keys are read over; a repeated key, a value of the wrong type or
// range, or anything but white space after the object is refused.
std::expected<JobInfo, std::string> read_job_info(std::string_view text);

}  // namespace tav
