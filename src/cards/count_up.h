#pragma once

#include <string>
#include <string_view>

#include "cards/chart_number.h"

namespace tav {

// A number that counts up from zero on the page clock: a span carrying the number's value,
// decimals, escaped prefix and suffix, start and length in seconds (two decimals) and, when
// grouped, data-sep="1". It shows the final number until `count_up_script` first runs.
std::string count_up_span(const ChartNumber& number, float at, float dur);

// The page script that animates every count-up span; it runs after the page object exists.
std::string_view count_up_script();

}  // namespace tav
