#pragma once

#include <string>
#include <string_view>

#include "direction/moment_values.h"

namespace tav {

// The phrase ready to sit inside a sentence: trimmed, its final full stops removed, and its first
// character lower-cased when the second is a lower-case letter (so "NASA" and "I" keep theirs), or
// when it is the article "A" before a word in lower case.
std::string inline_phrase(std::string_view text);

// The catalogue drawing that the field `key` names, ignoring ASCII letter case, else the drawing
// for the text's words. An empty key names no field.
std::string pick_drawing(const FieldValues& values, std::string_view key, std::string_view text);

}  // namespace tav
