#pragma once

#include <expected>
#include <string>

#include "model/project.h"

namespace tav {

// Renders every card of the project through the card engine before frames are drawn, so that the
// frame loop finds them all in the card frame cache and never waits for a browser. Blocks while
// the browser renders and downloads run; cached cards answer at once.
//
// When any item is a card and no browser is found, the card engine is downloaded first (even
// when every card is cached); its error comes back unchanged. Then each card item of a copy, in
// play order, is rendered (render_card) and takes the render's measured height, frame count and
// frame rate as its `h`, `frames` and `fps`; everything else stays. The copy is the value; the
// project given is never changed. A render that fails ends it: "A card couldn't be drawn: " and
// the engine's sentence.
std::expected<Project, std::string> prerender_export_cards(const Project& project);

}  // namespace tav
