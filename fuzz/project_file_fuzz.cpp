// libFuzzer target: any text given to the project reader yields a project or an error with its
// place, never a crash; a project that reads writes in both layouts and reads back the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/autosave_record.h"
#include "model/project_file.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

// Takes the digits at the front of `text`; false when there are none.
bool take_number(std::string_view& text) {
    const auto digits = text.find_first_not_of("0123456789");
    if (digits == 0) return false;
    text.remove_prefix(digits == std::string_view::npos ? text.size() : digits);
    return true;
}

// "{message} at line L column C", L from 1.
bool names_its_place(std::string_view error) {
    const auto at = error.rfind(" at line ");
    if (at == 0 || at == std::string_view::npos) return false;
    std::string_view place = error.substr(at + 9);
    if (place.starts_with('0') || !take_number(place) || !place.starts_with(" column "))
        return false;
    place.remove_prefix(8);
    return take_number(place) && place.empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const auto record = tav::autosave_from_json(text);
    if (!record) check(names_its_place(record.error()));

    const auto project = tav::project_from_json(text);
    if (!project) {
        check(names_its_place(project.error()));
        return 0;
    }
    for (const auto& written :
         {tav::project_to_json(*project), tav::project_to_json_pretty(*project)}) {
        check(written.has_value());
        const auto again = tav::project_from_json(*written);
        check(again.has_value() && *again == *project);
    }
    return 0;
}
