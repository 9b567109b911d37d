#pragma once

#include <string_view>

namespace tav {

// Whether no array or object of the JSON text nests deeper than `limit`; one linear pass over the
// text (strings and their escapes skipped), so a parser never recurses past the limit and needs no
// depth callback of its own (nlohmann's is quadratic in the number of values). Text that is not
// JSON passes or fails as its brackets say; the parser then judges it.
bool json_nesting_within(std::string_view text, int limit);

}  // namespace tav
