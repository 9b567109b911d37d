/*
 * Completes the narrations of newly added items and collects notes about what is left to do. It
 * works on the tail of the session's elements in three passes: default voices are filled in, then
 * voice-overs are recorded or a hint is given, then the tail is searched for cards. The defaults
 * come first, so they are set even when recording is stopped part way.
 */
#include "mcp/tools/built_beats.h"

#include <algorithm>
#include <string_view>
#include <variant>

#include <fmt/core.h>

#include "ai/model_fit.h"
#include "cards/browser_search.h"
#include "mcp/tools/item_voice_over.h"
#include "mcp/tools/session_media.h"

namespace tav {
namespace {

constexpr std::string_view voice_hint =
    "Each beat has a voice-over script. Call again with voice:true, or add_narration per item, to "
    "record it.";
constexpr std::string_view card_engine_note =
    "Some beats are cards: the card engine is fetched the first time you render or export (about "
    "110 MB, once), or call install_card_engine now.";

// The type is tested before get<bool>, which throws on a value that is not a boolean; the string
// "true" and the number 1 therefore count as not asked.
bool voice_asked(const nlohmann::json& args) {
    if (!args.is_object()) return false;
    const auto found = args.find("voice");
    return found != args.end() && found->is_boolean() && found->get<bool>();
}

// Records each new narration that has no clip yet; the text is copied first, since a voice-over
// replaces the narration it reads. Each item is a step of the call's progress; a stop ends the
// steps, and call_tool's save after the tool refuses.
void record_voice_overs(McpSession& session, std::size_t first, const std::string& model,
                        const std::string& voice, std::vector<std::string>& notes) {
    const std::size_t count = session.project.elements.size();
    for (std::size_t i = first; i < count; ++i) {
        if (session.watch.stopped()) return;
        // Reported before the skip below, so items without a narration count too: with first 4 and
        // count 7 the steps are 0, 1 and 2 of 3.
        session.watch.report(i - first, count - first, "Speaking the voice-overs");
        const std::optional<Narration>& narration = session.project.elements[i].narration;
        if (!narration || narration->audio) continue;
        const std::string text = narration->text;
        const std::expected<float, std::string> made =
            make_item_voice_over(session, i, text, model, voice);
        // The number in the note is the item's index in the whole project, not its place among the
        // new items.
        if (!made)
            notes.push_back(fmt::format("Voice-over for item {} skipped: {}", i, made.error()));
    }
}

}  // namespace

std::vector<std::string> finish_built_beats(McpSession& session, std::size_t first,
                                            const nlohmann::json& args) {
    const std::string model = default_voice_model();
    const std::string voice = first_model_voice(model);
    std::vector<Element>& items = session.project.elements;
    // With `first` past the end the loops do nothing, and subspan below gets a valid offset; one
    // beyond the size is undefined behaviour.
    first = std::min(first, items.size());
    for (std::size_t i = first; i < items.size(); ++i) {
        // A narration that already names a model keeps both its model and its voice.
        if (items[i].narration && items[i].narration->model.empty()) {
            items[i].narration->model = model;
            items[i].narration->voice = voice;
        }
    }

    std::vector<std::string> notes;
    if (voice_asked(args)) {
        record_voice_overs(session, first, model, voice, notes);
    } else {
        notes.emplace_back(voice_hint);
    }

    const auto is_card = [](const Element& item) { return std::holds_alternative<Web>(item.kind); };
    const auto new_items = std::span(session.project.elements).subspan(first);
    if (std::ranges::any_of(new_items, is_card) && !find_browser())
        notes.emplace_back(card_engine_note);
    return notes;
}

}  // namespace tav
