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

json export_video_properties() {
    return {
        {"out", schema_property("string")},
        // The frame's short side in pixels, as JSON integers.
        {"quality", enum_property("integer", {720, 1080, 2160})},
        // A comma list and "all" are accepted too, so the shape has no enum here.
        {"shape", schema_property("string",
                                  "wide, tall, square, a comma list, or all. Defaults to the "
                                  "project's shape.")},
        {"background", schema_property("boolean")},
    };
}

}  // namespace tav
