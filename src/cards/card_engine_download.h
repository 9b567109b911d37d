#pragma once

#include <expected>
#include <string>

namespace tav {

// Forgets what was learned while the engine was missing, so the next card finds the new one: the
// browser search's answer, then every Failed card render (Rendering and Ready states stay). The two
// locks are taken one after the other, never together.
void forget_failed_cards();

// Fetches the program's own card engine, the vendor's headless shell for linux64, into
// card_engine_dir, and gives its display name (card_engine_name; "" when there is none). Blocks
// for as long as curl takes: up to 30 s for the build list and 30 min for the archive, so the
// editor calls it on a worker thread. Nothing guards against two downloads at once.
//
// An engine already in card_engine_dir ends the call at once, after forget_failed_cards, with no
// curl started. Otherwise the list's first "linux64" entry under channels.Stable.downloads
// ["chrome-headless-shell"] names the zip; it is downloaded to card_engine_dir/download.zip,
// unpacked there (the zip is deleted either way) and the shell made runnable by its owner. Then
// forget_failed_cards and close_card_engine, so the next render starts the new engine; the name
// comes from a new search, where only a valid $TAVROLIN_BROWSER comes first.
//
// Failures, in step order:
//   curl cannot start for the list       "curl isn't available: " + the system's sentence
//   the list is not JSON (an HTTP error, a list over 4 MiB)
//                                        "Couldn't reach the card engine download. Check the
//                                        internet connection."
//   no usable "linux64" entry, or its link is not https to the archive host
//                                        "No card engine download for this computer."
//   card_engine_dir cannot be created    the system's sentence
//   curl cannot start for the archive    the system's sentence
//   curl fails on the archive            "The card engine download failed. Check the internet
//                                        connection and try again." (no download.zip is left)
//   no unpacker manages the zip          "Couldn't unpack the card engine."
//   no "chrome-headless-shell" inside    "The download didn't contain the card engine."
// Whatever was unpacked before a failure stays.
std::expected<std::string, std::string> download_card_engine();

}  // namespace tav
