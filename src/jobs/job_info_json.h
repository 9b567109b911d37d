#pragma once

#include <nlohmann/json.hpp>

#include "model/job_record.h"

namespace tav {

// A job record as a JSON value for agent answers: the fourteen keys of the record file, written in
// alphabetical order; `finished` is null or a number.
nlohmann::json job_info_json(const JobInfo& job);

}  // namespace tav
