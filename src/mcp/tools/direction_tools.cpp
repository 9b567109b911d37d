/*
 * Answers the tools that guide, review and build whole videos. The guide and the review change
 * nothing; the other tools edit the session's project and then report on the result. Templates and
 * snippets take one path: look up the key, read the field values it knows, note the element count,
 * build, finish the new beats from that count on, and collect notes. Order matters throughout,
 * because scores, lengths and index ranges are read from the project and have to come after the
 * last change. Errors are returned as sentences, with the undoing left to call_tool.
 */
#include "mcp/tools/direction_tools.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <fmt/format.h>

#include "direction/auto_direct.h"
#include "direction/insert_snippet.h"
#include "direction/production_review.h"
#include "direction/snippet_table.h"
#include "direction/template_table.h"
#include "direction/video_templates.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/built_beats.h"
#include "mcp/tools/fields.h"
#include "mcp/tools/item_sizes.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/review_json.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/session_media.h"
#include "model/enum_words.h"
#include "model/measure.h"
#include "model/shape_word.h"
#include "model/timing.h"

namespace tav {

using nlohmann::json;

namespace {

// One entry is one line of the finished text. Neighbouring literals without a comma between them
// form a single entry, so a lost comma joins two lines and leaves an empty entry at the end
// instead of failing to compile. The array's size has to change with the number of lines.
constexpr std::array<std::string_view, 14> guide_lines = {
    "Tavrolin cinematic playbook (aim for broadcast-quality explainer videos)",
    "",
    "1. Hook fast. Something meaningful appears in the first 2 seconds: a bold question or "
    "promise, typed or drawn. For tall and square videos (TikTok, Reels, Shorts) the first item "
    "starts at once, a short line is fully readable by 3 seconds, the voice starts with the first "
    "item and captions are on. review_production suggests a question-style opening when the first "
    "line only names the topic.",
    "2. One idea per shot. Keep text short (up to about 8 words per item); split long sentences "
    "into several items or slides.",
    "3. Let the voice lead and the pictures follow. Voice-overs flow over several items and slides "
    "(voice_pacing 'flow'); never pause the animation for the voice. Write the narration first, "
    "then place items so each appears as its idea is spoken (use narration 'offset' to "
    "fine-tune).",
    "4. Pace for reading. Roughly 3-4 words per second on screen, 1.5-3 s per drawing, 0.5-1 s "
    "camera moves. Vary the rhythm: a quick beat after a slow one.",
    "5. Move the camera with purpose. Use camera_style 'swoop' and camera_drift so every shot "
    "breathes. Group related items into one shot (same camera) and travel between shots. Zoom "
    "close for detail, pull back to reveal the big picture, and end on a wide view.",
    "6. Vary entrances. Draw by hand for drawings, typewriter for titles, word_by_word for "
    "bullets, stages for photos and SVG, pop for icons and numbers. Don't repeat the same entrance "
    "more than 3 times in a row.",
    "7. Emphasise sparingly. Underline or circle the one key word or number per shot; float or "
    "pulse a hero drawing. Exits (slide out, wipe away) clear the stage between ideas.",
    "8. Keep a visual system. 1-2 fonts (one handwriting, one clean), one accent colour on dark "
    "ink, consistent drawing scale. Use anchors so zooms and slides grow from the natural side of "
    "an item.",
    "9. Sound sells it. Music under the voice (it ducks automatically), sound effects only if the "
    "person asks for them, captions on for muted viewers, voice made with the best local model "
    "available.",
    "10. Land the ending. Finish with a clear takeaway or call to action, then zoom out to the "
    "whole board and hold 2-3 seconds.",
    "",
    "Tools that help: review_production (checks all of this and scores the video), auto_direct "
    "(applies a cinematic pass), add_slide, set_scene (camera_style, camera_drift, motion, "
    "punch_in, captions, sfx, texture, vignette, hand_look, sleeve), add_narration (with offset), "
    "make_music, render_frame to look, export_video to finish.",
};

constexpr std::string_view composer_model = "composer";
// Volumes for the added track: 0.6 when it plays alone, and 0.35 under a voice-over so that the
// speech stays in front.
constexpr float music_volume_alone = 0.6f;
constexpr float music_volume_under_voice = 0.35f;

// Board sizes for the builders, as the box around a turned item.
ItemMeasure board_measure() {
    return item_measure(element_board_size);
}

// Background music for a project without any: a composer track as long as the video (10 s at
// least) in the project's media folder, in a mood that suits the voice-over or its absence. Gives
// the change's text, or none when no track could be made.
std::optional<std::string> add_composer_music(McpSession& session, bool bold) {
    // A voice-over outranks the style: a bold project with narration gets Calm, a bold one without
    // it Upbeat, and a subtle one without it Corporate.
    const bool voiced = !narration_schedule(session.project.elements).empty();
    const std::string_view mood = voiced ? "Calm" : bold ? "Upbeat" : "Corporate";
    // A track that can't be made is no failure of the pass; the change just isn't listed. The
    // volume is set only after this succeeds, so without a track the project keeps its old one.
    if (!set_session_music(session, composer_model, mood, "", music_bed_secs(session.project)))
        return std::nullopt;
    session.project.music_volume = voiced ? music_volume_under_voice : music_volume_alone;
    return fmt::format("Added {} background music from the built-in composer.", mood);
}

// Takes a half-open range: 3 and 6 give 3, 4, 5. An end at or before the start gives an empty
// array. The test in reserve is needed because the sizes are unsigned, and 3 minus 5 would wrap to
// a huge number.
json index_range(std::size_t first, std::size_t end) {
    std::vector<std::size_t> indexes;
    indexes.reserve(end > first ? end - first : 0);
    for (std::size_t i = first; i < end; ++i)
        indexes.push_back(i);
    return json_index_array(indexes);
}

}  // namespace

// The reply is one JSON string with line breaks in it, not an object like the other tools'
// replies.
ToolResult cinematic_guide_tool(McpSession&, const json&) {
    return json(fmt::format("{}", fmt::join(guide_lines, "\n")));
}

ToolResult review_production_tool(McpSession& session, const json&) {
    const Review review = review_project(session.project);
    return json{
        {"issues", review_issues_json(review.issues)},
        {"score", review.score},
        {"strengths", json_string_array(review.strengths)},
        {"total_secs", json_number(review.length_secs)},
    };
}

ToolResult auto_direct_tool(McpSession& session, const json& args) {
    // A missing style is an empty optional, which never equals a text, so it takes the subtle pass
    // like any other word.
    const bool bold = arg_string(args, "style") == "bold";
    std::vector<std::string> changes = apply_direction(session.project, bold);
    // Music the project already has is kept. The track is made after the direction pass because
    // its length comes from the project as it then stands; made earlier, it could miss the length
    // of the directed video.
    if (!session.project.music) {
        if (std::optional<std::string> added = add_composer_music(session, bold))
            changes.push_back(std::move(*added));
    }
    // Reviewed after both the pass and the music, so the score and the remaining issues describe
    // the changed project and not the one the call started from.
    const Review review = review_project(session.project);
    return json{
        {"changes", json_string_array(changes)},
        {"remaining_issues", review_issues_json(review.issues)},
        {"score", review.score},
    };
}

ToolResult create_from_template_tool(McpSession& session, const json& args) {
    const std::string key = required_text(args, "template");
    // The table entry is needed here for its field list, which decides what is read from the
    // arguments and what the left-out note compares with. The builder is given the key and the
    // values.
    const VideoTemplate* chosen = find_template(key);
    if (!chosen) return std::unexpected(unknown_template_message(key));
    const FieldTexts values = template_fields(args, chosen->fields);

    // The element count before the build marks where the new items begin. With 4 elements before
    // and 9 afterwards, the reply's "items" are 4 to 8.
    const std::size_t first = session.project.elements.size();
    std::expected<std::vector<std::string>, std::string> beats =
        build_from_template(session.project, key, values, board_measure());
    if (!beats) return std::unexpected(std::move(beats.error()));
    // Must come after the build, as it works on the new items from the first one on, and before
    // the review and the total length below, so that both see the finished beats.
    std::vector<std::string> notes = finish_built_beats(session, first, args);
    // An empty text means there is nothing to tell, and adding it anyway would put a blank note in
    // the reply.
    if (std::string left_out = left_out_note(args, chosen->fields); !left_out.empty())
        notes.push_back(std::move(left_out));

    // Read-only from here on: the review, the shape, the length and the end of the item range all
    // come from the same final state.
    const Project& project = session.project;
    const Review review = review_project(project);
    return json{
        {"beats", json_string_array(*beats)},
        {"issues", review_issues_json(review.issues)},
        {"items", index_range(first, project.elements.size())},
        {"notes", json_string_array(notes)},
        {"score", review.score},
        {"shape", shape_word(project.shape)},
        {"total_secs", json_number(compute_total_secs(project))},
    };
}

// Follows the same steps as create_from_template_tool, but gives no beats, score or issues, as a
// snippet is a part of a video and not the whole.
ToolResult add_snippet_tool(McpSession& session, const json& args) {
    const std::string key = required_text(args, "snippet");
    const Snippet* chosen = find_snippet(key);
    if (!chosen) return std::unexpected(unknown_snippet_message(key));
    const FieldTexts values = template_fields(args, chosen->fields);

    const std::size_t first = session.project.elements.size();
    const std::expected<SnippetRange, std::string> added =
        insert_snippet(session.project, key, values, board_measure());
    if (!added) return std::unexpected(added.error());
    std::vector<std::string> notes = finish_built_beats(session, first, args);
    if (std::string left_out = left_out_note(args, chosen->fields); !left_out.empty())
        notes.push_back(std::move(left_out));
    // The reported items come from the range insert_snippet returned, while finish_built_beats
    // above was started from the count taken before the insertion.
    return json{
        {"items", index_range(added->first, added->end)},
        {"notes", json_string_array(notes)},
        {"total_secs", json_number(compute_total_secs(session.project))},
    };
}

json auto_direct_properties() {
    // Every word but "bold" gives the subtle pass, so the words are no enum.
    return {{"style", schema_property("string",
                                      "subtle (default) or bold; bold adds pops and floating "
                                      "emphasis.")}};
}

json create_from_template_properties() {
    // The template is an enum of the table's keys, so a new template is offered without an edit
    // here. The field names differ by template, so "fields" stays an open object whose description
    // points to list_templates.
    return {
        {"template", enum_property("string", json_string_array(template_keys()))},
        {"fields", schema_property("object",
                                   "Content by field key (see list_templates). Strings, or arrays "
                                   "for one-per-line fields.")},
        {"voice", schema_property("boolean",
                                  "Record the voice-over for every beat now (needs a voice model; "
                                  "the computer's own voice always works).")},
    };
}

json add_snippet_properties() {
    // "fields" and "voice" go through the same helpers as in create_from_template, so they mean
    // the same there and here.
    return {
        {"snippet", enum_property("string", json_string_array(snippet_keys()))},
        {"fields", schema_property("object")},
        {"voice", schema_property("boolean")},
    };
}

}  // namespace tav
