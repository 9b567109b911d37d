#pragma once

#include <expected>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "model/measure.h"
#include "model/project.h"

namespace tav {

// "No template called '{key}'. Options: " and the templates' keys in table order, joined by ", ".
std::string unknown_template_message(std::string_view key);

// Every field of the template with its example, the form's starting values; empty for an unknown
// key.
std::map<std::string, std::string> template_examples(std::string_view key);

// Builds the template's video after the board's content: gives an untitled project a title from
// the first two values, sets the explainer look, inserts the recipe's beats one shot each and
// snaps item starts to the music's beat. Missing values take their examples. Gives the moment
// keys that added items, in order. An unknown key is an error and changes nothing; an insertion's
// error is passed on, with the beats before it left in place.
std::expected<std::vector<std::string>, std::string> build_from_template(
    Project& project, std::string_view key, const std::map<std::string, std::string>& values,
    const ItemMeasure& measure);

}  // namespace tav
