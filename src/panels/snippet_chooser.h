#pragma once

#include <optional>
#include <string>

namespace tav {

// The snippet menu's contents, inside an open popup: the four role groups under grey bold
// headings, one button per snippet with its description as hover text, at least 260 wide. A click
// puts the snippet's key into `chosen` and closes the popup.
void snippet_chooser(std::optional<std::string>& chosen);

}  // namespace tav
