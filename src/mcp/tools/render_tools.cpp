#include "mcp/tools/render_tools.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <iterator>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <fmt/core.h>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <ranges>

#include "export/export_settings.h"
#include "export/output_check.h"
#include "export/output_names.h"
#include "export/render_still.h"
#include "export/render_video.h"
#include "jobs/render_jobs.h"
#include "mcp/tools/arguments.h"
#include "mcp/tools/json_values.h"
#include "mcp/tools/phone_length_note.h"
#include "mcp/tools/progress_ticker.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/session_save.h"
#include "model/shape_word.h"
#include "model/timing.h"

namespace tav {

using nlohmann::json;

namespace {

constexpr uint32_t frame_preview_quality = 720;
constexpr std::string_view background_tip =
    "Each video renders in its own process and keeps going if this connection closes. Check them "
    "with job_status.";

// Only true asks for background renders (call_tool has taken the text "true" as it).
bool background_renders_asked(const json& args) {
    if (!args.is_object()) return false;
    const auto found = args.find("background");
    return found != args.end() && found->is_boolean() && found->get<bool>();
}

// Every output's place is checked before the project is saved or the first output drawn, so a
// later output cannot fail after the work on the earlier ones.
std::expected<void, std::string> check_video_places(const Project& project,
                                                    const std::vector<ShapeOutput>& outputs) {
    const float length = compute_total_secs(project);
    for (const ShapeOutput& output : outputs) {
        const OutputKind kind = output_kind_for_path(output.path);
        auto place = check_export_output(output.path, kind,
                                         export_frame_count(length, frames_per_second(kind)));
        if (!place) return place;
    }
    return {};
}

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

// An export's progress as one rising count of frames, after `before` (those of the outputs
// already made): its cards' frames, a card's counting whole once it is done and as far as taken
// while it renders, then its own frames. While cards render the note says how many are done and
// where the one rendering is; after, it is `drawing`. Before the cards are counted (fonts fetched,
// the project fitted to its shape) the note says the project is being prepared.
ProgressTicker::Reading export_reading(const ExportProgress& progress, uint64_t before,
                                       std::string_view drawing) {
    // Loaded first: the count of cards is then the one stored before it.
    const bool cards_counted = progress.cards_counted.load(std::memory_order_acquire);
    // Loaded first: a card done is never counted both whole and as it renders.
    const uint64_t cards_drawn = progress.card_frames_done.load(std::memory_order_acquire);
    const uint32_t card_frame = progress.card_frame.load(std::memory_order_relaxed);
    const uint32_t card_frames = progress.card_frames.load(std::memory_order_relaxed);
    const uint32_t cards_done = progress.cards_done.load(std::memory_order_relaxed);
    const uint32_t cards = progress.cards.load(std::memory_order_relaxed);
    ProgressTicker::Reading reading{
        .done = before + cards_drawn + card_frame + progress.frame.load(std::memory_order_relaxed),
        .total =
            before + cards_drawn + card_frames + progress.total.load(std::memory_order_relaxed),
        .note = std::string(drawing)};
    if (!cards_counted) {
        reading.note = preparing_note;
    } else if (cards_done < cards) {
        reading.note = fmt::format("Drawing the cards: {} of {} done", cards_done, cards);
        if (card_frames != 0) {
            fmt::format_to(std::back_inserter(reading.note), ", the next at frame {} of {}",
                           card_frame, card_frames);
        }
    }
    return reading;
}

// Each output in turn. A video or GIF that an output replaces is kept until the call is over, so
// that a later output's cancel or failure puts it back (CallFiles); a frame folder is not.
ToolResult render_videos_in_call(McpSession& session, const std::vector<ShapeOutput>& outputs,
                                 uint32_t quality) {
    constexpr std::string_view drawing = "Drawing the video's frames";
    const Project& project = session.project;
    const CallWatch& watch = session.watch;
    std::vector<ShapeOutput> saved;
    uint64_t frames_before = 0;
    for (const ShapeOutput& output : outputs) {
        if (output_kind_for_path(output.path) != OutputKind::Frames) {
            if (std::expected<void, std::string> kept =
                    keep_replaced_file(session.call_files, output.path);
                !kept) {
                return std::unexpected(std::move(kept.error()));
            }
        }
        ExportProgress progress;
        // The export reads its flag before each card, after each card frame and before each
        // frame; a stop asked already is seen at the first.
        const std::stop_callback cancel(
            watch.stop, [&progress] { progress.cancel.store(true, std::memory_order_relaxed); });
        ExportOutcome outcome;
        {
            const ProgressTicker reports(
                watch, drawing, [&] { return export_reading(progress, frames_before, drawing); });
            outcome = render_video(project, output.path, quality, output.shape, progress);
        }
        frames_before += progress.card_frames_done.load(std::memory_order_relaxed) +
                         progress.total.load(std::memory_order_relaxed);
        switch (outcome.end) {
            case ExportEnd::Saved:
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

ToolResult render_frame_tool(McpSession& session, const json& args) {
    const std::string out = required_text(args, "out");
    const float time = arg_number(args, "time").value_or(0.0f);
    Shape shape = session.project.shape;
    if (const std::optional<std::string> word = arg_string(args, "shape")) {
        const auto named = read_shape_word(*word);
        if (!named) return std::unexpected(named.error());
        shape = *named;
    }
    if (auto place = check_still_output(out); !place) return std::unexpected(place.error());

    if (auto saved = save_session_project(session); !saved) return std::unexpected(saved.error());
    constexpr std::string_view drawing = "Drawing the picture";
    ExportProgress progress;
    const std::stop_callback cancel(session.watch.stop, [&progress] {
        progress.cancel.store(true, std::memory_order_relaxed);
    });
    std::expected<void, std::string> drawn;
    {
        const ProgressTicker reports(session.watch, drawing,
                                     [&] { return export_reading(progress, 0, drawing); });
        drawn = render_still(session.project, time, out, frame_preview_quality, shape, progress);
    }
    if (!drawn) return std::unexpected(std::move(drawn.error()));
    // The schema's range holds any video; a time past this one's end shows its last moment.
    json notes = json::array();
    if (const float length = compute_total_secs(session.project); time > length) {
        notes.push_back(fmt::format(
            "time {} is past the video's end: the picture shows its last moment, at {} s.", time,
            length));
    }
    return json{{"notes", std::move(notes)},
                {"picture", out},
                {"shape", shape_word(shape)},
                {"time", json_number(time)}};
}

ToolResult export_video_tool(McpSession& session, const json& args) {
    const std::string out = required_text(args, "out");
    // Read as an item index is, a non-negative JSON integer; one outside the export's range is
    // refused rather than quietly drawn at another size.
    const std::size_t quality = arg_index(args, "quality").value_or(video_quality.fallback);
    if (quality < video_quality.least || quality > video_quality.most) {
        const auto& [small, middle, large] = video_quality_choices;
        return std::unexpected(fmt::format(
            "quality is the frame's short side in pixels, from {} to {} (e.g. {}, {} or {}).",
            video_quality.least, video_quality.most, small.short_side, middle.short_side,
            large.short_side));
    }
    std::vector<Shape> shapes{session.project.shape};
    if (const std::optional<std::string> text = arg_string(args, "shape")) {
        std::expected<std::vector<Shape>, std::string> parsed = parse_shape_list(*text);
        if (!parsed) return std::unexpected(std::move(parsed.error()));
        shapes = std::move(*parsed);
    }
    const std::vector<ShapeOutput> outputs = shape_output_paths(out, shapes);
    if (auto places = check_video_places(session.project, outputs); !places) {
        return std::unexpected(std::move(places.error()));
    }

    // The file then holds exactly the project exported; background renders read it.
    if (auto saved = save_session_project(session); !saved) return std::unexpected(saved.error());
    if (background_renders_asked(args))
        return start_background_renders(session, outputs, static_cast<uint32_t>(quality));
    return render_videos_in_call(session, outputs, static_cast<uint32_t>(quality));
}

json exported_videos_reply(const Project& project, std::span<const ShapeOutput> saved) {
    json videos = json::array();
    std::vector<Shape> shapes;
    for (const ShapeOutput& output : saved) {
        videos.push_back({{"shape", shape_word(output.shape)}, {"video", output.path.string()}});
        shapes.push_back(output.shape);
    }
    json notes = json::array();
    if (std::optional<std::string> note = phone_length_note(project, shapes)) {
        notes.push_back(std::move(*note));
    }
    return json{{"notes", std::move(notes)},
                {"secs", json_number(compute_total_secs(project))},
                {"videos", std::move(videos)}};
}

namespace {

// The shapes' words, listed in a description: the tools also take other names ("portrait",
// "16:9") in any letter case, so the words are no enum.
std::string shape_word_list() {
    return fmt::format("{}", fmt::join(all_shapes | std::views::transform(shape_word), ", "));
}

// The frame's short side in pixels, a JSON integer in the export's range.
json export_quality_property() {
    const auto& [small, middle, large] = video_quality_choices;
    static_assert(video_quality_choices[1].short_side == video_quality.fallback,
                  "the description names the middle choice the default");
    json quality = schema_property(
        "integer", fmt::format("The frame's short side in pixels, e.g. {}, {} (the default) or {} "
                               "({}).",
                               small.short_side, middle.short_side, large.short_side, large.label));
    quality["minimum"] = video_quality.least;
    quality["maximum"] = video_quality.most;
    return quality;
}

}  // namespace

json render_frame_properties() {
    return {
        {"time", number_property(video_time_range,
                                 "Seconds from the start, up to the video's length (get_project's "
                                 "total_secs).")},
        {"out", schema_property("string")},
        {"shape", schema_property("string", fmt::format("{}. Defaults to the project's shape.",
                                                        shape_word_list()))},
    };
}

json export_video_properties() {
    return {
        {"out", schema_property("string")},
        {"quality", export_quality_property()},
        // A comma list and "all" are accepted too, so the shape has no enum here.
        {"shape",
         schema_property("string",
                         fmt::format("{}, a comma list, or all. Defaults to the project's shape.",
                                     shape_word_list()))},
        {"background", schema_property("boolean")},
    };
}

}  // namespace tav
