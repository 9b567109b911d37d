/*
 * Makes the beats that frame a recipe: an opening moment chosen from the punctuation of its text,
 * and up to two closing moments appended after whatever the caller's list already holds.
 */
#include "direction/template_beats.h"

namespace tav {

Beat opening_beat(std::string_view text) {
    if (text.find('?') != std::string_view::npos)
        return {"hook_question", {{"question", std::string(text)}}};
    // The empty picture is still written as a key, since a field left out would show the moment's
    // example.
    return {"promise", {{"promise", std::string(text)}, {"picture", ""}}};
}

void closing_beats(const FieldValues& values, std::vector<Beat>& beats) {
    if (std::string takeaway = card_field(values, "takeaway"); !takeaway.empty())
        beats.push_back({"takeaway", {{"takeaway", std::move(takeaway)}}});
    if (std::string cta = card_field(values, "cta"); !cta.empty()) {
        beats.push_back({"call_to_action",
                         {{"headline", std::move(cta)},
                          {"subline", card_field(values, "next")},
                          {"button", card_field(values, "button")}}});
    }
}

}  // namespace tav
