/*
 * Turns a project into JSON text and back through a single table, project_record, which ties each
 * key to a member and the form of its value. Reading and writing both go through that table, so a
 * key is described once for both directions. The two writers differ in layout alone and share
 * project_text, while project_from_json wraps read_project with the check that nothing follows the
 * value and with the wording of errors.
 */
#include "model/project_file.h"

#include "model/json_record_p.h"

namespace tav {
namespace {

// In the table below, each `defaulted` entry ends with the value that stands in for a missing key,
// while `required` and `nullable` entries name none. The number in the record's type is the count
// of its entries and has to move with them.
constexpr auto required = Presence::required;
constexpr auto nullable = Presence::nullable;
constexpr auto defaulted = Presence::defaulted;

// A document's missing keys are not all a new project's values: a document without `motion` is
// Calm, while new projects start Lively.
constexpr Record<Project, 33> project_record{
    "struct Project",
    {{
        {"format", defaulted, member<&Project::format, form::String, FixedText{"tavrodoc/1"}>},
        {"title", defaulted, member<&Project::title, form::String, FixedText{""}>},
        {"click_to_advance", defaulted, member<&Project::click_to_advance, form::Bool, false>},
        {"elements", required, member<&Project::elements, form::Elements>},
        {"background", required, member<&Project::background, form::Rgb>},
        {"hand", required, member<&Project::hand, form::Enum<Pen>>},
        {"skin", required, member<&Project::skin, form::Rgb>},
        {"music", nullable, member<&Project::music, form::Optional<form::String>>},
        {"music_volume", required, member<&Project::music_volume, form::F32>},
        {"zoom_out_at_end", required, member<&Project::zoom_out_at_end, form::Bool>},
        {"end_hold_secs", required, member<&Project::end_hold_secs, form::F32>},
        {"next_id", required, member<&Project::next_id, form::U64>},
        {"voice_pacing", defaulted,
         member<&Project::voice_pacing, form::Enum<VoicePacing>, VoicePacing::Flow>},
        {"camera_style", defaulted,
         member<&Project::camera_style, form::Enum<CameraStyle>, CameraStyle::Swoop>},
        {"camera_drift", defaulted, member<&Project::camera_drift, form::Bool, true>},
        {"captions", defaulted, member<&Project::captions, form::Bool, false>},
        {"sfx", defaulted, member<&Project::sfx, form::Bool, false>},
        {"sfx_volume", defaulted, member<&Project::sfx_volume, form::F32, 0.5f>},
        {"hand_look", defaulted,
         member<&Project::hand_look, form::Enum<HandLook>, HandLook::Asset>},
        {"sleeve", defaulted, member<&Project::sleeve, form::Enum<Sleeve>, Sleeve::BlueShirt>},
        {"left_handed", defaulted, member<&Project::left_handed, form::Bool, false>},
        {"hand_shadow", defaulted, member<&Project::hand_shadow, form::Bool, true>},
        {"hand_photo", defaulted, member<&Project::hand_photo, form::HandPhoto, std::nullopt>},
        {"hand_asset", defaulted, member<&Project::hand_asset, form::String, FixedText{""}>},
        {"hand_size", defaulted, member<&Project::hand_size, form::F32, 1.0f>},
        {"texture", defaulted, member<&Project::texture, form::Enum<Texture>, Texture::Paper>},
        {"vignette", defaulted, member<&Project::vignette, form::Bool, true>},
        {"shape", defaulted, member<&Project::shape, form::Enum<Shape>, Shape::Wide>},
        {"motion", defaulted, member<&Project::motion, form::Enum<Motion>, Motion::Calm>},
        {"punch_in", defaulted, member<&Project::punch_in, form::Bool, true>},
        {"caption_style", defaulted,
         member<&Project::caption_style, form::Enum<CaptionStyle>, CaptionStyle::Auto>},
        {"music_bpm", defaulted, member<&Project::music_bpm, form::F32OrNull, std::nullopt>},
        {"beat_sync", defaulted, member<&Project::beat_sync, form::Bool, true>},
    }}};

// The text is built to the end before the fault is looked at, so a project with a refused float
// costs a full pass and its text is then dropped. The reserve is an estimate, not a limit: ten
// items ask for 5024 bytes compact and 15024 indented.
std::expected<std::string, std::string> project_text(const Project& project, Layout layout) {
    std::string text;
    // About what an item takes, so the text grows once or not at all.
    text.reserve(1024 + project.elements.size() * (layout == Layout::compact ? 400 : 1400));
    // The writer appends to `text` by reference, so `text` has to be declared first and outlive
    // it.
    RecordWriter w(text, layout);
    write_project(w, project);
    if (!w.fault.empty()) return std::unexpected(std::move(w.fault));
    return text;
}

}  // namespace

// Reads the value alone and does not check what comes after it, which lets a project sit inside a
// larger text. A caller whose text is just a project has to check the end itself.
Parsed<Project> read_project(JsonReader& in) {
    return read_as<form::Nested<project_record>>(in);
}

// Reports nothing by itself: a float that can't be saved shows up in `w.fault`, which the caller
// has to look at afterwards.
void write_project(RecordWriter& w, const Project& project) {
    write_record<project_record>(w, project);
}

std::expected<std::string, std::string> project_to_json(const Project& project) {
    return project_text(project, Layout::compact);
}

std::expected<std::string, std::string> project_to_json_pretty(const Project& project) {
    return project_text(project, Layout::indented);
}

std::expected<Project, std::string> project_from_json(std::string_view text) {
    JsonReader in(text);
    auto project = read_project(in);
    if (project) {
        // A project that parsed well is still turned into a failure when more text follows, as in
        // a complete object with a stray word behind it.
        if (auto end = in.end_of_text(); !end) project = Failure(std::move(end.error()));
    }
    // Both kinds of failure end here, and the reader is asked for the sentence because it knows
    // the text that the position refers to.
    if (!project) return std::unexpected(in.error_text(project.error()));
    return project;
}

}  // namespace tav
