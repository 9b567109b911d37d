/*
 * Copies the name of each composer mood into a JSON array, keeping order.
 */
#include "mcp/tools/music_moods.h"

#include "ai/composer.h"

namespace tav {

nlohmann::json music_mood_names() {
    nlohmann::json names = nlohmann::json::array();
    for (const MusicMood& mood : music_moods)
        names.push_back(mood.name);
    return names;
}

}  // namespace tav
