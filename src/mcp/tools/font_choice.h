#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tav {

// Makes sure a text's or a card's font family can be drawn, and says so when it cannot: none for
// the built-in families ("Handwriting (pen)", "Typewriter", "Clean", spelled exactly so), for a
// family of an installed font (the system's and the user's font folders, listed afresh on every
// call) and for a family fetched from the web-font service into the fonts folder (this thread
// waits for the download; a family already there is not fetched again). A failed fetch gives the
// note "Font '{family}': {why} The default font will be used." The family is never changed: the
// caller stores it as asked. Never fails; any thread may call it.
std::optional<std::string> choose_font(std::string_view family);

}  // namespace tav
