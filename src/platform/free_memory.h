#pragma once

#include <cstddef>

namespace tav {

// A request from this size on leaves enough freed memory behind to be worth handing back.
inline constexpr std::size_t large_request_bytes = std::size_t{1} << 20;

// Hands the allocator's free pages back to the system. glibc keeps the memory of freed small
// blocks (a parsed request's values) in its arenas, so without this a process stays as large as
// its largest request.
void return_free_memory();

}  // namespace tav
