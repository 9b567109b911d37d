#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "direction/moment_values.h"

namespace tav {

// One step of a template video: a moment of the moment table with a text for every one of its
// fields, so that none of the moment's own examples shows.
struct Beat {
    std::string moment;
    std::map<std::string, std::string> fields;
    friend bool operator==(const Beat&, const Beat&) = default;
};

// A hook question when the text holds a "?" anywhere (only U+003F counts), else a promise whose
// picture is left for the moment to pick from the words.
Beat opening_beat(std::string_view text);

// Appends a takeaway beat when `takeaway` is not empty, then a call to action from `cta`, `next`
// and `button` when `cta` is not empty.
void closing_beats(const FieldValues& values, std::vector<Beat>& beats);

}  // namespace tav
