/*
 * Turns a recovery record into compact JSON and back, with one constant table of fields driving
 * both directions so that they agree on names and forms.
 */
#include "model/autosave_record.h"

#include "model/json_record_p.h"
#include "model/project_file.h"

namespace tav {
namespace {

constexpr Record<Autosave, 4> autosave_record{
    "struct Autosave",
    {{
        {"original", Presence::nullable, member<&Autosave::original, form::Optional<form::String>>},
        {"saved_at", Presence::required, member<&Autosave::saved_at, form::U64>},
        {"version", Presence::required, member<&Autosave::version, form::String>},
        {"project", Presence::required, member<&Autosave::project, form::Project>},
    }}};

}  // namespace

std::expected<std::string, std::string> autosave_to_json(const Autosave& record) {
    std::string text;
    // Only a starting capacity: 10 elements reserve 5024 bytes, and longer text still grows.
    text.reserve(1024 + record.project.elements.size() * 400);
    RecordWriter w(text, Layout::compact);
    write_record<autosave_record>(w, record);
    // The fault is looked at after the whole write, and the partial text is then dropped.
    if (!w.fault.empty()) return std::unexpected(std::move(w.fault));
    return text;
}

std::expected<Autosave, std::string> autosave_from_json(std::string_view text) {
    JsonReader in(text);
    Autosave record = start_value(autosave_record);
    auto read = read_record(in, autosave_record, record);
    // Runs only after a good read, so the first error is kept and text after the record is
    // refused.
    if (read) read = in.end_of_text();
    if (!read) return std::unexpected(in.error_text(read.error()));
    return record;
}

}  // namespace tav
