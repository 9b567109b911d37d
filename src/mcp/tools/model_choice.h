#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace tav {

// Agents name voice and music models and voices in free text, which the model runner would take
// as its own arguments: only the catalogue's ids get through.

// The model must be a voice model of the catalogue and the voice empty or one that model_voices
// lists for it, letter case included. Fails with "Unknown voice model '{model}'. Options: {the
// voice models}" or "Unknown voice '{voice}' for {model}. Options: {its voices}".
std::expected<void, std::string> check_voice_choice(std::string_view model, std::string_view voice);

// The model must be a music model of the catalogue. Fails with "Unknown music model '{model}'.
// Options: {the music models}".
std::expected<void, std::string> check_music_model(std::string_view model);

// An agent's version of a voice or music failure: the editor's "isn't installed yet" sentences,
// which point at its Voice & music window, become "That voice model isn't installed yet. Install
// it with install_model {model}." (or "That music model ..."); for a model that is set up by hand,
// "That music model isn't installed yet. {title} is set up by hand: see {home}". Any other error
// is given back unchanged.
std::string agent_model_error(std::string error, std::string_view model);

}  // namespace tav
