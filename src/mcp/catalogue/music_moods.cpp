/*
 * Builds the JSON array of mood words, in the order written, that make_music's schema lists as the
 * allowed values of "mood".
 */
#include "mcp/catalogue/music_moods.h"

#include <array>
#include <string_view>

#include "mcp/catalogue/json_values.h"

namespace tav {

nlohmann::json music_mood_names() {
    constexpr std::array<std::string_view, 5> moods{"Upbeat", "Calm", "Corporate", "Playful",
                                                    "Cinematic"};
    return json_string_array(moods);
}

}  // namespace tav
