#pragma once

#include <string_view>

#include "model/project.h"

namespace tav {

// The Voice-over section's body: the words, the voice model and voice, "🎤 Make voice-over" (the
// action "narrate", only with words), the clip line with Remove, and Start. An item without a
// narration gets an empty one for the drawing, dropped again when it stays untouched.
void voice_over_section(Element& element, std::string_view& action);

}  // namespace tav
