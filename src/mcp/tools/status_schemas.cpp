/*
 * Builds the argument schemas of the job, still-picture and export tools. The tool table holds
 * pointers to the four public functions, and the catalogue calls them and merges each result into
 * a full input schema. The shape words, quality choices and quality limits are read from the model
 * and export headers, so the schemas follow those when they change.
 */
#include <ranges>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "export/export_settings.h"
#include "mcp/tools/schema_property_p.h"
#include "mcp/tools/tool_schemas_p.h"
#include "model/shape_word.h"

namespace tav {

using nlohmann::json;

json job_status_properties() {
    // Both brace levels count: the JSON library makes an object from a list of key and value
    // pairs, while a single level would give a two-element array.
    return {{"id", schema_property("string")}};
}

json cancel_job_properties() {
    return {{"id", schema_property("string")}};
}

json render_frame_properties() {
    return {
        {"time", schema_property("number")},
        {"out", schema_property("string")},
        {"shape", enum_property("string", shape_words())},
    };
}

namespace {

// The frame's short side in pixels, a JSON integer in the export's range.
json export_quality_property() {
    // The binding needs exactly three choices, so adding or removing one stops the build here
    // until the sentence below is reworded.
    const auto& [small, middle, large] = video_quality_choices;
    // Only the middle choice is worded as the default, so the fallback must equal its short side
    // for the text to stay true.
    static_assert(video_quality_choices[1].short_side == video_quality.fallback,
                  "the description names the middle choice the default");
    json quality = schema_property(
        "integer", fmt::format("The frame's short side in pixels, e.g. {}, {} (the default) or {} "
                               "({}).",
                               small.short_side, middle.short_side, large.short_side, large.label));
    // The limits are added afterwards because they are separate keys of the finished property;
    // call_tool checks arguments against this same schema.
    quality["minimum"] = video_quality.least;
    quality["maximum"] = video_quality.most;
    return quality;
}

}  // namespace

json export_video_properties() {
    // An absent "shape" means the project's own, as its description tells the caller; the listed
    // words are joined from all_shapes in that order.
    return {
        {"out", schema_property("string")},
        {"quality", export_quality_property()},
        // A comma list and "all" are accepted too, so the shape has no enum here.
        {"shape",
         schema_property(
             "string",
             fmt::format("{}, a comma list, or all. Defaults to the project's shape.",
                         fmt::join(all_shapes | std::views::transform(shape_word), ", ")))},
        {"background", schema_property("boolean")},
    };
}

}  // namespace tav
