#pragma once

#include <cstdint>
#include <string>

namespace tav {

// The id of the agent session made for an "initialize" that took `counter` from the service's
// counter: 16 lower-case hex digits of the 64-bit FNV-1a hash of a seed, then the counter in
// lower-case hex, at least 4 digits (the first session's id ends in "0001" and has 20
// characters; from counter 65536 on, ids are longer). The seed is the wall-clock time in
// nanoseconds, the counter and the process id, and also 128 random bits from getrandom, so no
// other program can work an id out from the time and the pid. Thread-safe.
std::string new_session_id(uint64_t counter);

}  // namespace tav
