#include "model/autosave_record.h"

#include "model/item_records_p.h"
#include "model/json_record_p.h"
#include "model/project_file.h"

namespace tav {
namespace {

constexpr Record<Autosave, 4> autosave_record{
    "struct Autosave",
    {{
        {"original", Presence::nullable, into<&Autosave::original, read_optional<read_string>>},
        {"saved_at", Presence::required, into<&Autosave::saved_at, read_u64>},
        {"version", Presence::required, into<&Autosave::version, read_string>},
        {"project", Presence::required, into<&Autosave::project, read_project>},
    }}};

}  // namespace

std::expected<std::string, std::string> autosave_to_json(const Autosave& record) {
    std::string text;
    text.reserve(1024 + record.project.elements.size() * 400);
    RecordWriter w(text, Layout::compact);
    w.json.begin_object();
    put_optional_string(w, "original", record.original);
    put_u64(w, "saved_at", record.saved_at);
    put_string(w, "version", record.version);
    w.json.key("project");
    write_project(w, record.project);
    w.json.end_object();
    if (!w.fault.empty()) return std::unexpected(std::move(w.fault));
    return text;
}

std::expected<Autosave, std::string> autosave_from_json(std::string_view text) {
    JsonReader in(text);
    Autosave record;
    auto read = read_record(in, autosave_record, record);
    if (read) read = in.end_of_text();
    if (!read) return std::unexpected(in.error_text(read.error()));
    return record;
}

}  // namespace tav
