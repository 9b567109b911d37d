#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tav {

// The process-wide set of family names that some font context of this process holds, behind one
// read-write lock. Names are only added. A family registered by one context counts for all: a
// context asked for a family it lacks serves its default family instead.
void register_font_families(std::span<const std::string> families);

// Counts the registrations that added a name: what a name resolves to stays the same while this
// does.
uint64_t font_registry_generation();

// Whether the registry holds exactly that name.
bool is_registered_font(std::string_view family);

}  // namespace tav
