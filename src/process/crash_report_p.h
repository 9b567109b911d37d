#pragma once

#include <filesystem>
#include <string_view>

namespace tav {

// The processor architecture this program was built for, in the usual short names.
constexpr std::string_view build_architecture() {
#if defined(__x86_64__)
    return "x86_64";
#elif defined(__aarch64__)
    return "aarch64";
#elif defined(__i386__)
    return "x86";
#elif defined(__arm__)
    return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
    return "riscv64";
#else
    return "unknown";
#endif
}

// The operating system a report names on its "system: " line, before the architecture.
constexpr std::string_view report_os = "linux";

// Where a fault without a source location (an escaped exception, a signal) says it happened.
constexpr std::string_view unknown_location = "<unknown>:0:0";

// True once this thread has written a report for a fault that ends the process (the terminate
// hook), so that the SIGABRT that follows adds no second one.
bool& reported_on_this_thread();

// Installs the handlers of the fatal signals, reporting into `logs` (created there when missing),
// and gives the calling thread its alternate signal stack.
void install_fatal_signal_handlers(const std::filesystem::path& logs);

}  // namespace tav
