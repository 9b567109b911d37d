#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/fnv1a.h"
#include "sound/float_text.h"
#include "sound/mix_command.h"
#include "sound/sound_cues.h"

namespace tav {

// The soundtrack cache's key: a text of everything that goes into a mix, whose hash names the
// mix file. Its form changes only with how a mix is made (a changed form orphans every cached mix;
// from v4 on the music is matched in loudness to the voice and ducked under each clip; from v5
// on it stays down between clips close together and comes back up slowly):
//
//     v5|D|MUSIC|MUSIC_VOLUME|CLIPS|CUES|SFX_VOLUME
//
// D and the volumes with two decimals; MUSIC "None" or "Some(" + the quoted path + ")"; CLIPS
// "[" + "(START, SECS, PATH)" joined by ", " + "]"; CUES empty without effects, else "[" + "(TIME,
// CUE)" joined by ", " + "]", a cue reading "Scribble { len: L, kind: K }", "Whoosh { len: L,
// strength: S }", "Pop" or "Clicks { len: L, count: N }". Numbers in the lists are shortest
// floats, texts quoted (see below).
std::string mix_key(const MixSources& sources, std::optional<std::span<const TimedCue>> cues);

// 64-bit FNV-1a of the key from its own starting value.
inline constexpr uint64_t mix_hash_seed = 0x14650fb0739d0383;
constexpr uint64_t mix_hash(std::string_view key) {
    return fnv1a(mix_hash_seed, key);
}

// The text in double quotes, with \\, \", \t, \r and \n escaped, and every other character that
// does not print as \u{hex}. A byte that is not part of valid UTF-8 is written as \x and its two
// hex digits, so that no two texts give the same key.
std::string quoted_text(std::string_view text);

// A cue as the key writes it: "Pop", "Scribble { len: 0.84, kind: 0 }", ...
std::string sound_cue_text(const SoundCue& cue);

}  // namespace tav
