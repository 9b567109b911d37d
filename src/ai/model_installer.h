#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace tav {

// Installs one model of the catalogue on this computer, on the caller's thread, with no time
// limit of its own. The speech-program voices (kokoro and kitten, where a ready-made speech
// program exists) are downloaded and checked by a test narration (install_voice.h); every other
// installable model is installed into the private Python environment by its plan of steps
// (install_steps.h), after its id is added to wanted.txt. system and composer succeed at once
// without touching anything. Everything is written to the install log. An install holds the
// install lock for its whole run, so a second one waits. Success carries nothing: the callers
// make their own messages; a failure is the sentence to show. Afterwards, whatever the outcome,
// the kept installs are forgotten (forget_kept_installs). An id outside the catalogue fails with
// "Unknown model '{id}'. Options: " and every catalogue id in order.
std::expected<void, std::string> install_ai_model(std::string_view id);

}  // namespace tav
