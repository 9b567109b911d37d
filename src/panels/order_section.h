#pragma once

#include <cstddef>
#include <string_view>

namespace tav {

// The Order section's body for item `index` of `count`: "◀ Earlier" ("up"), "Later ▶" ("down"),
// each disabled at its end, "Duplicate" ("dup") and "🗑 Delete" ("del").
void order_section(std::size_t index, std::size_t count, std::string_view& action);

}  // namespace tav
