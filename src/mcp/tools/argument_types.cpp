#include "mcp/tools/argument_types.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include <fmt/core.h>
#include <fmt/ranges.h>

namespace tav {
namespace {

using nlohmann::json;
using Taken = std::expected<std::optional<json>, std::string>;

// Where a value sits in the arguments, spelled out only for a refusal: a member's key or an
// element's position under its parent; the arguments themselves have no parent.
struct FieldPath {
    const FieldPath* parent = nullptr;
    std::string_view key;
    std::optional<std::size_t> index;
};

std::string path_text(const FieldPath& at) {
    if (at.parent == nullptr) return {};
    std::string text = path_text(*at.parent);
    if (at.index) return fmt::format("{}[{}]", text, *at.index);
    if (!text.empty()) text += '.';
    text += at.key;
    return text;
}

// The JSON integer a whole number written with a fraction stands for, when one holds it.
std::optional<json> whole_number(double value) {
    if (!std::isfinite(value) || std::trunc(value) != value) return std::nullopt;
    if (value >= 0.0 && value < 0x1p64) return json(static_cast<std::uint64_t>(value));
    if (value < 0.0 && value >= -0x1p63) return json(static_cast<std::int64_t>(value));
    return std::nullopt;
}

bool has_type(const json& value, std::string_view type) {
    if (type == "string") return value.is_string();
    if (type == "number") return value.is_number();
    if (type == "integer") return value.is_number_integer();
    if (type == "boolean") return value.is_boolean();
    if (type == "object") return value.is_object();
    if (type == "array") return value.is_array();
    if (type == "null") return value.is_null();
    return false;
}

// `value` as `type` where it is plainly meant as one: a number or true/false written as text,
// or a whole number written with a fraction.
std::optional<json> converted(const json& value, std::string_view type) {
    if (type == "integer" && value.is_number_float()) return whole_number(value.get<double>());
    if (!value.is_string()) return std::nullopt;
    const std::string& text = value.get_ref<const std::string&>();
    if (type == "boolean") {
        if (text == "true") return json(true);
        if (text == "false") return json(false);
        return std::nullopt;
    }
    if (type != "number" && type != "integer") return std::nullopt;
    // Only a number's own first characters are parsed: nothing nests.
    if (text.empty() || (text.front() != '-' && (text.front() < '0' || text.front() > '9')))
        return std::nullopt;
    json number = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (number.is_number_integer()) return number;
    if (!number.is_number_float() || !std::isfinite(number.get<double>())) return std::nullopt;
    if (type == "integer") return whole_number(number.get<double>());
    return number;
}

// Calls `visit(alternative, type)` for each type each alternative of `schema` names, in order,
// until one returns true: the alternatives of "anyOf", else the schema itself. An alternative
// without a type is visited once with an empty type.
template <class Visit>
bool any_type(const json& schema, Visit&& visit) {
    const auto each_type = [&](const json& alternative) {
        const auto type = alternative.find("type");
        if (type == alternative.end()) return visit(alternative, std::string_view());
        if (type->is_string()) return visit(alternative, type->get_ref<const std::string&>());
        if (!type->is_array()) return false;
        for (const json& name : *type) {
            if (name.is_string() && visit(alternative, name.get_ref<const std::string&>()))
                return true;
        }
        return false;
    };
    const auto alternatives = schema.find("anyOf");
    if (alternatives == schema.end() || !alternatives->is_array()) return each_type(schema);
    for (const json& alternative : *alternatives) {
        if (alternative.is_object() && each_type(alternative)) return true;
    }
    return false;
}

// The alternative that takes a value, and the value converted when it takes it so.
struct Choice {
    const json* alternative = nullptr;
    std::optional<json> replaced;
};

// A value of a type the schema names is taken as it is before any is converted, so a property
// that takes text keeps its text.
std::optional<Choice> choose(const json& schema, const json& value) {
    std::optional<Choice> choice;
    any_type(schema, [&](const json& alternative, std::string_view type) {
        if (!type.empty() && !has_type(value, type)) return false;
        choice = Choice{&alternative, std::nullopt};
        return true;
    });
    if (choice) return choice;
    any_type(schema, [&](const json& alternative, std::string_view type) {
        std::optional<json> as_type = converted(value, type);
        if (!as_type) return false;
        choice = Choice{&alternative, std::move(as_type)};
        return true;
    });
    return choice;
}

std::string_view type_phrase(std::string_view type) {
    if (type == "string") return "text";
    if (type == "number") return "a number";
    if (type == "integer") return "a whole number";
    if (type == "boolean") return "true or false";
    if (type == "object") return "an object";
    if (type == "array") return "a list";
    if (type == "null") return "null";
    return type;
}

std::string type_refusal(const json& schema, const FieldPath& at) {
    std::vector<std::string_view> phrases;
    any_type(schema, [&](const json&, std::string_view type) {
        const std::string_view phrase = type_phrase(type);
        if (std::ranges::find(phrases, phrase) == phrases.end()) phrases.push_back(phrase);
        return false;
    });
    std::string listed(phrases.empty() ? std::string_view() : phrases.back());
    if (phrases.size() > 1) {
        listed = fmt::format("{} or {}", fmt::join(phrases.begin(), std::prev(phrases.end()), ", "),
                             listed);
    }
    return fmt::format("{} must be {}.", path_text(at), listed);
}

// A value as a refusal quotes it: text as it is, anything else as JSON.
std::string value_text(const json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

// A bound as people read it: one written from a 32-bit float shows that float's shortest digits.
std::string bound_text(const json& bound) {
    if (bound.is_number_integer()) return bound.dump();
    const double value = bound.get<double>();
    const float narrowed = static_cast<float>(value);
    if (static_cast<double>(narrowed) == value) return fmt::format("{}", narrowed);
    return fmt::format("{}", value);
}

// Whether `value` lies past `bound` (below it, or above it with `above`). Whole numbers compare
// exactly; other numbers as the 32-bit floats the handlers read.
bool past(const json& value, const json& bound, bool above) {
    if (value.is_number_integer() && bound.is_number_integer()) {
        const double given = value.get<double>();
        const double limit = bound.get<double>();
        return above ? given > limit : given < limit;
    }
    const float given = static_cast<float>(value.get<double>());
    const float limit = static_cast<float>(bound.get<double>());
    return above ? given > limit : given < limit;
}

std::optional<std::string> range_refusal(const json& schema, const json& value,
                                         const FieldPath& at) {
    if (!value.is_number()) return std::nullopt;
    const auto least = schema.find("minimum");
    const auto most = schema.find("maximum");
    const bool has_least = least != schema.end() && least->is_number();
    const bool has_most = most != schema.end() && most->is_number();
    const bool below = has_least && past(value, *least, false);
    const bool above = has_most && past(value, *most, true);
    if (!below && !above) return std::nullopt;
    if (has_least && has_most) {
        return fmt::format("{} must be between {} and {}.", path_text(at), bound_text(*least),
                           bound_text(*most));
    }
    if (below) return fmt::format("{} must be {} or more.", path_text(at), bound_text(*least));
    return fmt::format("{} must be {} or less.", path_text(at), bound_text(*most));
}

Taken taken(const json& schema, const json& value, const FieldPath& at);

// The members the schema's "properties" name, each taken by its own schema; the object is copied
// only when one of them is converted.
Taken members_taken(const json& properties, const json& object, const FieldPath& at) {
    std::optional<json> copy;
    for (const auto& [key, member] : object.items()) {
        const auto property = properties.find(key);
        if (property == properties.end() || !property->is_object()) continue;
        Taken member_taken = taken(*property, member, {&at, key, std::nullopt});
        if (!member_taken) return member_taken;
        if (!*member_taken) continue;
        if (!copy) copy = object;
        (*copy)[key] = std::move(**member_taken);
    }
    return copy;
}

Taken elements_taken(const json& items, const json& array, const FieldPath& at) {
    std::optional<json> copy;
    for (std::size_t i = 0; i < array.size(); ++i) {
        Taken element = taken(items, array[i], {&at, {}, i});
        if (!element) return element;
        if (!*element) continue;
        if (!copy) copy = array;
        (*copy)[i] = std::move(**element);
    }
    return copy;
}

// The keywords of the alternative that took the value.
Taken checked_value(const json& schema, const json& value, const FieldPath& at) {
    if (const auto words = schema.find("enum");
        words != schema.end() && words->is_array() &&
        std::find(words->begin(), words->end(), value) == words->end()) {
        std::vector<std::string> options;
        for (const json& word : *words)
            options.push_back(value_text(word));
        return std::unexpected(fmt::format("Unknown {} '{}'. Options: {}", path_text(at),
                                           value_text(value), fmt::join(options, ", ")));
    }
    if (std::optional<std::string> refusal = range_refusal(schema, value, at))
        return std::unexpected(std::move(*refusal));
    if (const auto items = schema.find("items");
        items != schema.end() && items->is_object() && value.is_array()) {
        return elements_taken(*items, value, at);
    }
    if (const auto properties = schema.find("properties");
        properties != schema.end() && properties->is_object() && value.is_object()) {
        return members_taken(*properties, value, at);
    }
    return std::nullopt;
}

Taken taken(const json& schema, const json& value, const FieldPath& at) {
    std::optional<Choice> choice = choose(schema, value);
    if (!choice) return std::unexpected(type_refusal(schema, at));
    const json& given = choice->replaced ? *choice->replaced : value;
    Taken inner = checked_value(*choice->alternative, given, at);
    if (!inner || *inner) return inner;
    return std::move(choice->replaced);
}

}  // namespace

std::expected<std::optional<json>, std::string> checked_arguments(const json& schema,
                                                                  const json& args) {
    const auto properties = schema.find("properties");
    if (!args.is_object() || properties == schema.end() || !properties->is_object())
        return std::nullopt;
    return members_taken(*properties, args, FieldPath{});
}

}  // namespace tav
