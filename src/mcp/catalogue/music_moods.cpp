#include "mcp/catalogue/music_moods.h"

#include <array>
#include <string_view>

namespace tav {

nlohmann::json music_mood_names() {
    constexpr std::array<std::string_view, 5> moods{"Upbeat", "Calm", "Corporate", "Playful",
                                                    "Cinematic"};
    return moods;
}

}  // namespace tav
