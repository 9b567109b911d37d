#pragma once

#include "model/enums.h"
#include "model/measure.h"
#include "model/project.h"

namespace tav {

// A copy of the project laid out for another shape: every shot (a run of items sharing one own
// camera) gets views that show its content in the target's safe area; on a markedly narrower
// target long texts are re-wrapped and a shot of side-by-side columns may become one stack. Cards
// are first fitted to the target (fit_cards_to_shape). Refitting to the project's own shape only
// copies it.
Project reframe_project(const Project& project, Shape target, const ItemMeasure& measure);

// Gives every card item wider on the board than the safe width of `target` a layout width `w` that
// fits (never below the least card width, unless it already was); everything else of the card is
// kept, its height too until its next render measures it. Changes nothing when the project already
// has that shape, and leaves its `shape` alone. Those who can render cards call it before they
// render them, so the refit frames the cards at their new heights.
void fit_cards_to_shape(Project& project, Shape target);

}  // namespace tav
