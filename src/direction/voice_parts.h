#pragma once

#include <span>
#include <string_view>

#include "model/project.h"

namespace tav {

// Spreads a moment's voice line over its items so each part is said while its item shows. The
// line is cut after each sentence end (".", "?" or "!" before a space) and before each ", then "
// of a list. The first part goes to the first item, so the voice starts with the moment; each
// later part goes to the earliest item, from the one before it on, whose words (a text, a card's
// field values, a drawing's name; words of four characters or more, or holding a digit, any case)
// share one with the part, else to the same item as the part before it. The pictures (drawings,
// images, vector art) right before that item and after the previous part's item lead the part
// in: it starts with the first of them. Parts on one item are joined by spaces into a new
// narration (no model, voice or clip) that replaces the item's own. A blank line or no items
// change nothing.
void spread_voice_line(std::string_view line, std::span<Element> items);

}  // namespace tav
