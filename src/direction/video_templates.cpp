/*
 * Turns a template key and the person's values into items in a project. The key picks a table
 * entry, whose recipe gives the beats, and each beat goes through insert_snippet in order before a
 * single sync_to_beat covers the result. The key is checked before the project is touched.
 */
#include "direction/video_templates.h"

#include <algorithm>

#include "direction/insert_snippet.h"
#include "direction/moment_words.h"
#include "direction/template_table.h"
#include "model/timing.h"
#include "platform/unicode.h"

namespace tav {
namespace {

constexpr std::size_t title_alone_chars = 12;
constexpr float template_least_end_hold_secs = 2.0f;

// The first value alone when it is long enough to stand as a title, else joined with the second.
std::string template_title(const VideoTemplate& video_template, const FieldValues& values) {
    const auto value_of = [&](std::size_t index) {
        // A form with fewer than two fields gives an empty text here instead of reading past its
        // end.
        return index < video_template.fields.size()
                   ? card_field(values, video_template.fields[index].key)
                   : std::string();
    };
    std::string first = value_of(0);
    if (char_count(first) >= title_alone_chars) return first;
    // The second value goes on the first's sentence ("Sam earns well", not "Sam Earns well"),
    // unless the first ends one.
    const std::string second = value_of(1);
    const bool goes_on = !first.empty() && !first.ends_with('.') && !first.ends_with('?') &&
                         !first.ends_with('!') && !first.ends_with(':');
    // The trim removes the joining space when one side is empty: an empty first value and
    // "Chlorophyll" give "Chlorophyll".
    return std::string(trim(first + " " + (goes_on ? inline_phrase(second) : second)));
}

// Overwrites the project's look, except that a longer end hold is kept: 1 second becomes 2, while
// 3.5 stays. The shape is only read, so it must be set before the build for the zoom out to follow
// it.
void set_explainer_look(Project& project, std::string_view key) {
    project.camera_style = CameraStyle::Swoop;
    project.camera_drift = true;
    project.punch_in = true;
    project.captions = true;
    project.voice_pacing = VoicePacing::Flow;
    const bool calm = key == "story" || key == "history" || key == "case_study";
    project.motion = calm ? Motion::Calm : Motion::Lively;
    project.zoom_out_at_end = project.shape == Shape::Wide;
    project.end_hold_secs = std::max(project.end_hold_secs, template_least_end_hold_secs);
}

}  // namespace

std::string unknown_template_message(std::string_view key) {
    std::string message = "No template called '" + std::string(key) + "'. Options: ";
    for (const VideoTemplate& video_template : VIDEO_TEMPLATES) {
        // Comparing addresses finds the first entry, which takes no comma before it.
        if (&video_template != &VIDEO_TEMPLATES.front()) message += ", ";
        message += video_template.key;
    }
    return message;
}

std::map<std::string, std::string> template_examples(std::string_view key) {
    std::map<std::string, std::string> examples;
    if (const VideoTemplate* video_template = find_template(key)) {
        for (const CardField& field : video_template->fields)
            examples.emplace(field.key, field.default_value);
    }
    return examples;
}

std::expected<std::vector<std::string>, std::string> build_from_template(
    Project& project, std::string_view key, const std::map<std::string, std::string>& values,
    const ItemMeasure& measure) {
    const VideoTemplate* video_template = find_template(key);
    if (!video_template) return std::unexpected(unknown_template_message(key));

    const FieldValues fields{values, video_template->fields};
    const std::vector<Beat> beats = run_recipe(*video_template->recipe, fields);
    // A title the person already gave is kept.
    if (project.title.empty()) project.title = template_title(*video_template, fields);
    // The look goes first so that every beat is fitted to a frame with captions.
    set_explainer_look(project, key);

    std::vector<std::string> inserted;
    for (const Beat& beat : beats) {
        const auto range = insert_snippet(project, beat.moment, beat.fields, measure);
        if (!range) return std::unexpected(range.error());
        // A beat that added no items isn't reported, so the result can be shorter than the list of
        // beats.
        if (range->end > range->first) inserted.push_back(beat.moment);
    }
    // Runs once, after the last insertion, so an insertion error returns without it.
    sync_to_beat(project);
    return inserted;
}

}  // namespace tav
