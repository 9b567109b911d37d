#pragma once

#include <span>
#include <string>
#include <vector>

#include "cards/card_kinds.h"

namespace tav {

// The word lists taken from other subsystems' tables when they are asked for (the fixed ones are
// in model/enum_words.h). Each is a new list in its table's order.

// The ids of the ten gallery hand pictures, "photo-marker" first.
std::vector<std::string> gallery_hand_ids();

// The names of the built-in drawings in catalogue order (the catalogue is built on first use).
std::vector<std::string> drawing_names();

// The keys of a card kind's input fields, in the kind's field order.
std::vector<std::string> card_field_keys(std::span<const CardField> fields);

}  // namespace tav
