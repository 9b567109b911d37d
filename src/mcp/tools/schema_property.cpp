#include "mcp/tools/schema_property_p.h"

#include "model/shape_word.h"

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

json shape_words() {
    json words = json::array();
    for (const Shape shape : all_shapes)
        words.push_back(shape_word(shape));
    return words;
}

}  // namespace tav
