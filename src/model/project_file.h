#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "model/item_records_p.h"
#include "model/json_reader_p.h"
#include "model/json_record_p.h"
#include "model/project.h"

namespace tav {

// The project file (.tavrodoc): one JSON object with the 33 keys of `Project` in a fixed order.
// The writers refuse a project holding a float that is not finite where null can't stand, with a
// sentence naming the key.
std::expected<std::string, std::string> project_to_json(const Project& project);         // compact
std::expected<std::string, std::string> project_to_json_pretty(const Project& project);  // indented

// The project of a project text, or "{message} at line L column C" for the first error.
std::expected<Project, std::string> project_from_json(std::string_view text);

// The document record, for texts that hold a project as a value (the autosave record).
Parsed<Project> read_project(JsonReader& in);
void write_project(RecordWriter& w, const Project& project);

namespace form {
using Project = Form<read_project, write_project>;
}

}  // namespace tav
