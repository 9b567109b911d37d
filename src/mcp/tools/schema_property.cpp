/*
 * Builds the JSON objects that describe a tool's arguments. The builders lay their own keys over
 * the object schema_property makes, and the ranged ones go through bounded_property, where
 * schema_bound turns each float end into a JSON number. No state is kept between calls, so a
 * caller may change what it gets.
 */
#include "mcp/tools/schema_property_p.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include <fmt/format.h>

namespace tav {

using nlohmann::json;

namespace {

// The bound as an agent would write it: a checker comparing the agent's 0.05 with the float's
// exact value 0.0500000007 would refuse the range's own end.
json schema_bound(float bound) {
    // A whole bound becomes an integer, so 10.0f is written 10; the cast needs a bound that fits
    // 64 bits.
    if (bound == std::trunc(bound)) return static_cast<int64_t>(bound);
    // fmt gives the shortest text that reads back as the same float, and parsing that as a double
    // keeps 0.05 as 0.05.
    const std::string text = fmt::format("{}", bound);
    double shortest = bound;
    std::from_chars(text.data(), text.data() + text.size(), shortest);
    return shortest;
}

json bounded_property(std::string_view type, NumberRange range, std::string_view description) {
    json property = schema_property(type, description);
    property["minimum"] = schema_bound(range.least);
    property["maximum"] = schema_bound(range.most);
    return property;
}

}  // namespace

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

json number_property(NumberRange range, std::string_view description) {
    return bounded_property("number", range, description);
}

json integer_property(NumberRange range, std::string_view description) {
    return bounded_property("integer", range, description);
}

json index_property(std::string_view description) {
    json property = schema_property("integer", description);
    property["minimum"] = 0;
    return property;
}

json colour_property(std::string_view description) {
    json channels = schema_property("array");
    channels["items"] = integer_property(colour_channel_range);
    // The choice sits under "anyOf" with no outer "type", so or_null can't take a colour: its
    // at("type") would throw.
    json property = {{"anyOf", json::array({schema_property("string"), std::move(channels)})}};
    if (!description.empty()) property["description"] = description;
    return property;
}

json or_null(json property) {
    property["type"] = json::array({property.at("type"), "null"});
    return property;
}

}  // namespace tav
