#include "export/render_video.h"
#include "mcp/catalogue/schema_property_p.h"
#include "mcp/catalogue/tool_schemas_p.h"

namespace tav {

using nlohmann::json;

json job_status_properties() {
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
    json quality = schema_property(
        "integer", "The frame's short side in pixels, e.g. 720, 1080 (the default) or 2160 (4K).");
    quality["minimum"] = least_export_short_side;
    quality["maximum"] = most_export_short_side;
    return quality;
}

}  // namespace

json export_video_properties() {
    return {
        {"out", schema_property("string")},
        {"quality", export_quality_property()},
        // A comma list and "all" are accepted too, so the shape has no enum here.
        {"shape", schema_property("string",
                                  "wide, tall, square, a comma list, or all. Defaults to the "
                                  "project's shape.")},
        {"background", schema_property("boolean")},
    };
}

}  // namespace tav
