#pragma once

#include <string>
#include <system_error>

namespace tav {

// Not an errno value: the failure of a write that would put a new file in place of something at
// its path that is neither a regular file nor a folder (a device, a FIFO, a socket).
inline constexpr int not_regular_file = -1;

// The system's sentence for an errno value ("Permission denied"), or "Not a regular file" for
// not_regular_file; safe from any thread.
inline std::string errno_text(int error) {
    if (error == not_regular_file) return "Not a regular file";
    return std::generic_category().message(error);
}

// A failed system call as agents and the terminal are shown it: the system's sentence and
// " (os error N)". not_regular_file has no number and stays its sentence.
inline std::string os_error_text(int error) {
    if (error == not_regular_file) return errno_text(error);
    return errno_text(error) + " (os error " + std::to_string(error) + ")";
}

}  // namespace tav
