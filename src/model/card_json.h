#pragma once

#include <string>

#include "model/project.h"

namespace tav {

// The compact card text, as the project file writes a card: `template`, `fields` in ascending
// byte order of their names, `animate`, `font`. The card frame cache keys cards by this text.
std::string write_card_json(const Card& card);

}  // namespace tav
