/*
 * Checks the model and voice names that agents send against the catalogue, and rewords the errors
 * about models that aren't installed. Both public checks go through check_catalogue_model, which
 * compares ids exactly and lists the valid ones on failure. agent_model_error works on a finished
 * error sentence and passes on those it doesn't recognise.
 */
#include "mcp/tools/model_choice.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "ai/model_catalogue.h"
#include "ai/model_voice.h"
#include "ai/music_maker.h"
#include "ai/speech_program.h"

namespace tav {
namespace {

// The catalogue's ids of music models, or of voice models, in catalogue order.
std::vector<std::string_view> catalogue_ids(bool music) {
    std::vector<std::string_view> ids;
    for (const AiModel& model : ai_models()) {
        if (model.music == music) ids.push_back(model.id);
    }
    return ids;
}

// The id must also be of the right kind: a voice model's id given as a music model is refused as
// unknown, with only music ids as options.
std::expected<void, std::string> check_catalogue_model(std::string_view model, bool music) {
    const std::vector<std::string_view> ids = catalogue_ids(music);
    if (std::ranges::find(ids, model) != ids.end()) return {};
    return std::unexpected(fmt::format("Unknown {} model '{}'. Options: {}",
                                       music ? "music" : "voice", model, fmt::join(ids, ", ")));
}

}  // namespace

std::expected<void, std::string> check_voice_choice(std::string_view model,
                                                    std::string_view voice) {
    // The model is checked first, so model_voices is asked only about an id of a voice model in
    // the catalogue.
    if (auto known = check_catalogue_model(model, false); !known) return known;
    if (voice.empty()) return {};
    const std::vector<std::string> voices = model_voices(model);
    if (std::ranges::find(voices, voice) != voices.end()) return {};
    return std::unexpected(fmt::format("Unknown voice '{}' for {}. Options: {}", voice, model,
                                       fmt::join(voices, ", ")));
}

std::expected<void, std::string> check_music_model(std::string_view model) {
    return check_catalogue_model(model, true);
}

std::string agent_model_error(std::string error, std::string_view model) {
    // The whole sentence is compared, so an error with anything added before or after it is
    // returned unchanged.
    const bool voice = error == model_not_installed || error == speech_voice_not_installed;
    if (!voice && error != music_model_not_installed) return error;
    const std::string_view kind = voice ? "voice" : "music";
    const std::span<const AiModel> models = ai_catalogue();
    const auto row = std::ranges::find(models, model, &AiModel::id);
    // A model without a catalogue row gets the install_model sentence too; the end check must come
    // before the row is read.
    if (row != models.end() && !row->installable) {
        return fmt::format("That {} model isn't installed yet. {} is set up by hand: see {}", kind,
                           row->title, row->home);
    }
    return fmt::format("That {} model isn't installed yet. Install it with install_model {}.", kind,
                       model);
}

}  // namespace tav
