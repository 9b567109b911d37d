#pragma once

#include <string>

namespace tav {

// The card kinds for the terminal, in table order: per kind its key with its title, its about
// text and one line per field (key, label and hint), then an empty line; an example command last.
std::string card_list_text();

}  // namespace tav
