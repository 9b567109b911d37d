/*
 * Turns a JobInfo into JSON text and back through one table, `job_record`, which pairs each key
 * with its member, its form and whether it must be present. Writer and reader share that table, so
 * the two sides can't disagree on a key. Reading takes the record first, then checks the end of
 * the text, and the first error comes back with its position.
 */
#include "model/job_record.h"

#include "model/json_record_p.h"

namespace tav {
namespace {

// The count in the type is the number of rows, so a new key changes both. If it is `required`,
// records stored without it no longer load.
constexpr Record<JobInfo, 14> job_record{
    "struct JobInfo",
    {{
        {"id", Presence::required, member<&JobInfo::id, form::String>},
        {"kind", Presence::required, member<&JobInfo::kind, form::String>},
        {"project", Presence::required, member<&JobInfo::project, form::String>},
        {"out", Presence::required, member<&JobInfo::out, form::String>},
        {"quality", Presence::required, member<&JobInfo::quality, form::U32>},
        {"shape", Presence::defaulted, member<&JobInfo::shape, form::String, FixedText{""}>},
        {"state", Presence::required, member<&JobInfo::state, form::String>},
        {"frame", Presence::required, member<&JobInfo::frame, form::U32>},
        {"total", Presence::required, member<&JobInfo::total, form::U32>},
        {"message", Presence::required, member<&JobInfo::message, form::String>},
        {"pid", Presence::required, member<&JobInfo::pid, form::U32>},
        {"started", Presence::required, member<&JobInfo::started, form::U64>},
        {"updated", Presence::required, member<&JobInfo::updated, form::U64>},
        {"finished", Presence::nullable, member<&JobInfo::finished, form::Optional<form::U64>>},
    }}};

}  // namespace

std::string write_job_info(const JobInfo& job) {
    std::string text;
    RecordWriter w(text, Layout::indented);
    write_record<job_record>(w, job);
    return text;
}

std::expected<JobInfo, std::string> read_job_info(std::string_view text) {
    JsonReader in(text);
    JobInfo job = start_value(job_record);
    auto read = read_record(in, job_record, job);
    if (read) read = in.end_of_text();
    // Uses the position where reading stopped, so nothing may read from `in` before this.
    if (!read) return std::unexpected(in.error_text(read.error()));
    return job;
}

}  // namespace tav
