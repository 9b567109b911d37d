#pragma once

#include <string>
#include <string_view>

namespace tav {

// The text safe as element content and inside a double-quoted attribute: exactly & < > " and '
// are replaced by their entities; everything else, line breaks and non-ASCII included, is kept.
std::string escape_html(std::string_view text);

}  // namespace tav
