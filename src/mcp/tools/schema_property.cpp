#include "mcp/tools/schema_property_p.h"

#include <limits>

#include "model/project.h"

namespace tav {

using nlohmann::json;

json schema_property(std::string_view type, std::string_view description) {
    json property = json::object();
    property["type"] = type;
    if (!description.empty()) property["description"] = description;
    return property;
}

json enum_property(std::string_view type, json values, std::string_view description) {
    json property = schema_property(type, description);
    property["enum"] = std::move(values);
    return property;
}

json colour_property(std::string_view description) {
    json channel = schema_property("integer");
    channel["minimum"] = 0;
    channel["maximum"] = std::numeric_limits<decltype(Rgb::r)>::max();
    json channels = schema_property("array");
    channels["items"] = std::move(channel);
    json property = {{"anyOf", json::array({schema_property("string"), std::move(channels)})}};
    if (!description.empty()) property["description"] = description;
    return property;
}

json or_null(json property) {
    property["type"] = json::array({property.at("type"), "null"});
    return property;
}

}  // namespace tav
