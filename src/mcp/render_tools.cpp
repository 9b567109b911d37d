/*
 * Carries out an agent's requests for a still picture or for videos of the session's project. Both
 * tools go through the same order: read the arguments, check the output places, save the project,
 * then draw, so a call refused for its arguments or places has not saved anything. An export then
 * either launches one background job per output, working from the saved file, or draws the outputs
 * in turn within the call, reporting progress and heeding the session's stop request.
 * exported_videos_reply turns the finished files of the second way into the answer.
 */
#include "mcp/render_tools.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <optional>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include <fmt/core.h>

#include "export/export_settings.h"
#include "export/output_check.h"
#include "export/output_names.h"
#include "export/render_still.h"
#include "export/render_video.h"
#include "jobs/render_jobs.h"
#include "mcp/catalogue/arguments.h"
#include "mcp/catalogue/json_values.h"
#include "mcp/phone_length_note.h"
#include "mcp/progress_ticker.h"
#include "mcp/session_save.h"
#include "model/shape_word.h"
#include "model/timing.h"

namespace tav {

using nlohmann::json;

namespace {

constexpr uint32_t frame_preview_quality = 720;
constexpr std::string_view render_out_required = "out is required";
constexpr std::string_view background_tip =
    "Each video renders in its own process and keeps going if this connection closes. Check them "
    "with job_status.";

// Only the JSON value true asks for background renders; the text "true" does not.
bool background_renders_asked(const json& args) {
    if (!args.is_object()) return false;
    const auto found = args.find("background");
    // The type test has to come before get<bool>, which throws for a value of another type.
    return found != args.end() && found->is_boolean() && found->get<bool>();
}

// Every output's place is checked before the project is saved or the first output drawn, so a
// later output cannot fail after the work on the earlier ones.
std::expected<void, std::string> check_video_places(const Project& project,
                                                    const std::vector<ShapeOutput>& outputs) {
    const float length = compute_total_secs(project);
    for (const ShapeOutput& output : outputs) {
        const OutputKind kind = output_kind_for_path(output.path);
        // The frame count is worked out anew for each output, because the frame rate depends on
        // the kind of file its path asks for, while the length in seconds is the same for all of
        // them.
        auto place = check_export_output(output.path, kind,
                                         export_frame_count(length, frames_per_second(kind)));
        if (!place) return place;
    }
    return {};
}

// Launches the jobs in the order of the outputs and answers without waiting for them to finish, so
// each "state" is the one reported at launch. The first launch that fails ends the loop and its
// error is the whole reply; jobs launched before it are not stopped here.
ToolResult start_background_renders(const McpSession& session,
                                    const std::vector<ShapeOutput>& outputs, uint32_t quality) {
    json jobs = json::array();
    for (const ShapeOutput& output : outputs) {
        // The session has a path: the save before this gave it one.
        std::expected<JobInfo, std::string> job =
            launch_render_job(session.path.value_or(""), output.path, quality, output.shape);
        if (!job) return std::unexpected(std::move(job.error()));
        jobs.push_back(
            {{"job", job->id}, {"out", job->out}, {"shape", job->shape}, {"state", job->state}});
    }
    return json{{"jobs", std::move(jobs)}, {"tip", background_tip}};
}

// Draws the outputs one after another on the calling thread. The first one cancelled or failed
// ends the call with its text alone, so outputs finished before it are not listed in the reply.
ToolResult render_videos_in_call(const Project& project, const std::vector<ShapeOutput>& outputs,
                                 uint32_t quality, const CallWatch& watch) {
    std::vector<ShapeOutput> saved;
    uint64_t frames_before = 0;
    for (const ShapeOutput& output : outputs) {
        // A fresh one for each output, declared before the stop callback and the ticker because
        // both refer to it: they are destroyed first, so neither can touch it after its end.
        ExportProgress progress;
        // The export reads its flag before each frame; a stop asked already is seen at the first.
        const std::stop_callback cancel(
            watch.stop, [&progress] { progress.cancel.store(true, std::memory_order_relaxed); });
        // Kept outside the block so that it outlives the ticker. The ticker's reading captures
        // frames_before by reference, so the block must end before that sum is changed below.
        ExportOutcome outcome;
        {
            // The frames of the outputs already made count in.
            const ProgressTicker reports(watch, "Drawing the video's frames", [&] {
                // With a first output of 300 frames done and the second at 40 of 150, this reads
                // 340 of 450. The total covers the outputs begun so far, so it grows when the next
                // one starts.
                return ProgressTicker::Reading{
                    .done = frames_before + progress.frame.load(std::memory_order_relaxed),
                    .total = frames_before + progress.total.load(std::memory_order_relaxed)};
            });
            outcome = render_video(project, output.path, quality, output.shape, progress);
        }
        frames_before += progress.total.load(std::memory_order_relaxed);
        switch (outcome.end) {
            case ExportEnd::Saved:
                // For a saved export the text is the path of the video, which is what the reply
                // then names; for a failed one it is the error message.
                saved.push_back({output.shape, std::move(outcome.text)});
                break;
            case ExportEnd::Cancelled:
                return std::unexpected(std::string("The export was cancelled."));
            case ExportEnd::Failed:
                return std::unexpected(std::move(outcome.text));
        }
    }
    return exported_videos_reply(project, saved);
}

}  // namespace

// Needs only "out": the time falls back to 0 and the shape to the project's own. A "shape"
// argument holds for this picture alone, as it goes into a local and leaves the session's project
// as it was.
ToolResult render_frame_tool(McpSession& session, const json& args) {
    const std::optional<std::string> out = arg_string(args, "out");
    if (!out) return std::unexpected(std::string(render_out_required));
    const float time = arg_number(args, "time").value_or(0.0f);
    Shape shape = session.project.shape;
    if (const std::optional<std::string> word = arg_string(args, "shape")) {
        const auto named = read_shape_word(*word);
        if (!named) return std::unexpected(named.error());
        shape = *named;
    }
    if (auto place = check_still_output(*out); !place) return std::unexpected(place.error());

    if (auto saved = save_session_project(session); !saved) return std::unexpected(saved.error());
    if (auto drawn = render_still(session.project, time, *out, frame_preview_quality, shape);
        !drawn) {
        return std::unexpected(std::move(drawn.error()));
    }
    return json{{"picture", *out}, {"shape", shape_word(shape)}, {"time", json_number(time)}};
}

ToolResult export_video_tool(McpSession& session, const json& args) {
    const std::optional<std::string> out = arg_string(args, "out");
    if (!out) return std::unexpected(std::string(render_out_required));
    // Read as an item index is, a non-negative JSON integer; one outside the export's range is
    // refused rather than quietly drawn at another size.
    const std::size_t quality = arg_index(args, "quality").value_or(video_quality.fallback);
    // This must also stay ahead of the casts to uint32_t below, which would wrap a huge number
    // into a plausible one: 4294968016 would become 720.
    if (quality < video_quality.least || quality > video_quality.most) {
        // The binding names exactly three choices, so adding or removing one stops this from
        // compiling until the message is changed too.
        const auto& [small, middle, large] = video_quality_choices;
        return std::unexpected(fmt::format(
            "quality is the frame's short side in pixels, from {} to {} (e.g. {}, {} or {}).",
            video_quality.least, video_quality.most, small.short_side, middle.short_side,
            large.short_side));
    }
    // The project's shape is just the default: a "shape" argument replaces this list rather than
    // adding to it.
    std::vector<Shape> shapes{session.project.shape};
    if (const std::optional<std::string> text = arg_string(args, "shape")) {
        std::expected<std::vector<Shape>, std::string> parsed = parse_shape_list(*text);
        if (!parsed) return std::unexpected(std::move(parsed.error()));
        shapes = std::move(*parsed);
    }
    const std::vector<ShapeOutput> outputs = shape_output_paths(*out, shapes);
    if (auto places = check_video_places(session.project, outputs); !places) {
        return std::unexpected(std::move(places.error()));
    }

    // The file then holds exactly the project exported; background renders read it.
    if (auto saved = save_session_project(session); !saved) return std::unexpected(saved.error());
    // The two ways part only here, so arguments, places and the save are handled alike for both.
    // The call that draws for itself returns once every output is saved or one of them has ended
    // it.
    if (background_renders_asked(args))
        return start_background_renders(session, outputs, static_cast<uint32_t>(quality));
    return render_videos_in_call(session.project, outputs, static_cast<uint32_t>(quality),
                                 session.watch);
}

json exported_videos_reply(const Project& project, std::span<const ShapeOutput> saved) {
    // Made an array from the start, since a default json is null: with nothing saved the reply
    // holds [] here.
    json videos = json::array();
    std::vector<Shape> shapes;
    for (const ShapeOutput& output : saved) {
        videos.push_back({{"shape", shape_word(output.shape)}, {"video", output.path.string()}});
        shapes.push_back(output.shape);
    }
    // The key stays in the reply when there is no note, with an empty array as its value.
    json notes = json::array();
    if (std::optional<std::string> note = phone_length_note(project, shapes)) {
        notes.push_back(std::move(*note));
    }
    return json{{"notes", std::move(notes)},
                {"secs", json_number(compute_total_secs(project))},
                {"videos", std::move(videos)}};
}

}  // namespace tav
