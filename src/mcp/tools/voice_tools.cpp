/*
 * Runs the tools that give an item a voice-over, take it away or set the project's music, and
 * builds the schemas of their arguments. The handlers change the session's project in memory and
 * then compute the lengths and times they answer with, so the reply shows the project after the
 * change. A refusal is returned as an error sentence instead of JSON.
 */
#include "mcp/tools/voice_tools.h"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "ai/model_fit.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/item_voice_over.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/model_choice.h"
#include "mcp/tools/music_moods.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/session_media.h"
#include "model/setting_limits.h"
#include "model/timing.h"

namespace tav {

using nlohmann::json;

ToolResult add_narration_tool(McpSession& session, const json& args) {
    const std::size_t index = required_index(args, "index");
    const std::string text = required_text(args, "text");
    // The default model is looked up only when needed: it may run each model's install check.
    const std::optional<std::string> named_model = arg_string(args, "model");
    const std::string model = named_model ? *named_model : default_voice_model();
    const std::optional<std::string> named_voice = arg_string(args, "voice");
    // The fallback voice belongs to the chosen model, so the model has to be settled first.
    const std::string voice = named_voice ? *named_voice : first_model_voice(model);

    std::vector<Element>& items = session.project.elements;
    // The bounds test guards the access below; an index past the end goes on to
    // make_item_voice_over, whose error is returned. Without an offset argument nothing is written
    // here.
    if (const std::optional<float> offset = arg_number(args, "offset");
        offset && index < items.size()) {
        std::optional<Narration>& narration = items[index].narration;
        // Only an item without a narration gets a new one, so an existing one keeps its other
        // fields when the offset changes.
        if (!narration) narration.emplace();
        narration->offset = *offset;
    }
    const std::expected<float, std::string> secs =
        make_item_voice_over(session, index, text, model, voice);
    if (!secs) return std::unexpected(secs.error());

    // Both times stay null unless the schedule has an entry for this item.
    json plays_from = nullptr;
    json plays_until = nullptr;
    // `items` refers to the project's own list, so the schedule is worked out after the voice-over
    // call. A clip that starts at 4 s and lasts 2.5 s gives 4 and 6.5.
    for (const NarrationTiming& timing : narration_schedule(items)) {
        if (timing.item != index) continue;
        plays_from = json_number(timing.start);
        plays_until = json_number(timing.start + timing.secs);
    }
    return json{{"index", index},
                {"model", model},
                {"voice", voice},
                {"secs", json_number(*secs)},
                {"plays_from", std::move(plays_from)},
                {"plays_until", std::move(plays_until)},
                {"animation_secs", json_number(timeline_secs(session.project))},
                {"total_secs", json_number(compute_total_secs(session.project))}};
}

ToolResult remove_narration_tool(McpSession& session, const json& args) {
    const std::size_t index = required_index(args, "index");
    std::vector<Element>& items = session.project.elements;
    // An index equal to the item count is refused too: with three items, 2 is the last that
    // passes.
    if (index >= items.size()) return std::unexpected(fmt::format("No item at index {}.", index));
    // Resetting an item that has no narration changes nothing, and the call still succeeds.
    items[index].narration.reset();
    return json{{"index", index}, {"total_secs", json_number(compute_total_secs(session.project))}};
}

ToolResult make_music_tool(McpSession& session, const json& args) {
    const std::string mood = arg_string(args, "mood").value_or("Upbeat");
    const std::string model = arg_string(args, "model").value_or("composer");
    // Checked before any length is worked out or music set, so a model refused here leaves the
    // project as it was.
    if (auto known = check_music_model(model); !known)
        return std::unexpected(std::move(known.error()));
    // The video's own length may be past the longest track made; the note says what was made.
    json notes = json::array();
    float secs = 0.0f;
    // A length that was asked for is passed on as given; only the video's own length is capped and
    // can add a note.
    if (const std::optional<float> asked = arg_number(args, "seconds")) {
        secs = *asked;
    } else {
        const float video = music_bed_secs(session.project);
        // If the longest track were 100 s, a 130 s video would get 100 s and a note, and an 80 s
        // video 80 s and no note.
        secs = std::fmin(video, music_length_range.most);
        if (secs < video) {
            notes.push_back(fmt::format(
                "The music is {} s long, the longest made; the video runs {:.0f} s.", secs, video));
        }
    }
    // The result has two layers: the outer one tells failure from success, the inner one whether
    // the track has a known tempo. A missing tempo is therefore no error.
    const std::expected<std::optional<float>, std::string> bpm =
        set_session_music(session, model, mood, arg_string(args, "prompt").value_or(""), secs);
    if (!bpm) return std::unexpected(bpm.error());
    // The answer is built after the music is set, so it names the project's current track. `notes`
    // began as an array and is an empty list, not null, when there is nothing to say.
    return json{{"music", session.project.music.value_or("")},
                {"model", model},
                {"notes", std::move(notes)},
                {"beats_per_minute", *bpm ? json_number(**bpm) : json(nullptr)},
                {"on_the_beat", bpm->has_value() && session.project.beat_sync}};
}

json add_narration_properties() {
    return {
        {"index", index_property()},
        {"text", schema_property("string")},
        {"model", schema_property("string")},
        {"voice", schema_property("string")},
        {"offset", number_property(voice_offset_range,
                                   "Seconds after the item starts appearing (negative = during the "
                                   "camera move).")},
    };
}

json remove_narration_properties() {
    return {{"index", index_property()}};
}

namespace {

std::string music_mood_description() {
    std::string moods;
    for (const nlohmann::json& name : music_mood_names()) {
        if (!moods.empty()) moods += ", ";
        moods += name.get<std::string>();
    }
    return "The composer's moods: " + moods +
           " (exact names; any other plays Upbeat). AI models take the mood as words.";
}

}  // namespace

// The range for "seconds" is the same constant whose upper end caps the default length in
// make_music_tool, so a change to it moves both.
json make_music_properties() {
    return {
        // The composer plays Upbeat for a name it doesn't know and AI models take any words, so
        // the moods are no enum.
        {"mood", schema_property("string", music_mood_description())},
        {"prompt", schema_property("string")},
        {"model", schema_property("string")},
        {"seconds", number_property(music_length_range)},
    };
}

}  // namespace tav
