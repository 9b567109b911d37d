#include "process/crash_report.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <vector>

// Frame names (and files and lines where the build has debug information) through libbacktrace.
#define BOOST_STACKTRACE_USE_BACKTRACE
#include <fmt/core.h>
#include <boost/stacktrace.hpp>

#include "base/version.h"
#include "model/data_folder.h"
#include "platform/atomic_file.h"
#include "platform/folder_listing.h"
#include "process/crash_report_p.h"

namespace tav {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kept_reports = 10;
constexpr int fault_exit_code = 101;

std::terminate_handler previous_terminate = nullptr;

int64_t unix_seconds() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    return std::max<int64_t>(0, std::chrono::floor<std::chrono::seconds>(since_epoch).count());
}

std::string location_text(const std::source_location& where) {
    return fmt::format("{}:{}:{}", where.file_name(), where.line(), where.column());
}

// "panicked at" the location, then the message on the lines after.
std::string fault_description(std::string_view location, std::string_view message) {
    return fmt::format("panicked at {}:\n{}", location, message);
}

// Keeps the newest reports by last-write time; of equal times, the one listed first.
void prune_reports(const fs::path& logs) {
    std::vector<FolderEntryTime> reports = folder_entry_times(logs);
    std::erase_if(reports, [](const FolderEntryTime& entry) {
        return !entry.path.filename().native().starts_with("crash-");
    });
    std::stable_sort(
        reports.begin(), reports.end(),
        [](const FolderEntryTime& a, const FolderEntryTime& b) { return a.written > b.written; });
    for (std::size_t i = kept_reports; i < reports.size(); ++i) {
        std::error_code ignored;
        fs::remove(reports[i].path, ignored);
    }
}

// Writes the report of a fault on this thread. Never fails: whatever goes wrong is passed over.
void write_crash_report(std::string_view location, std::string_view message) noexcept {
    try {
        // The trace first, before anything else runs on this thread.
        const boost::stacktrace::stacktrace trace;
        std::string frames = boost::stacktrace::to_string(trace);
        if (frames.empty()) frames = "  (no frames)\n";
        const std::string text =
            fmt::format("{} {} crash report\ntime: {}\nsystem: {} {}\n\n{}\n\nbacktrace:\n{}",
                        program_display_name, program_version, unix_seconds(), report_os,
                        build_architecture(), fault_description(location, message), frames);
        const fs::path logs = logs_dir();
        (void)write_file_atomic(logs / fmt::format("crash-{}.txt", unix_seconds()), text);
        prune_reports(logs);
    } catch (...) {
    }
}

// An exception that escaped a thread with no catch: reported unless it is a Fault, whose report
// was written when it was raised; then the handler this one replaced.
[[noreturn]] void on_terminate() {
    try {
        if (std::exception_ptr escaped = std::current_exception()) {
            std::rethrow_exception(escaped);
        }
        write_crash_report(unknown_location, "terminate called without an active exception");
    } catch (const Fault&) {
    } catch (const std::exception& error) {
        write_crash_report(unknown_location, error.what());
    } catch (...) {
        write_crash_report(unknown_location, "an exception of an unknown type");
    }
    reported_on_this_thread() = true;
    if (previous_terminate != nullptr) previous_terminate();
    std::abort();
}

// Where a caught exception happened and what it says, and whether its report exists already.
struct CaughtFault {
    std::string location;
    std::string message;
    bool reported = false;  // a Fault's, written when it was raised
};

CaughtFault describe_caught(const std::exception_ptr& caught) {
    try {
        std::rethrow_exception(caught);
    } catch (const Fault& error) {
        return {location_text(error.where()), error.message(), true};
    } catch (const std::exception& error) {
        return {std::string(unknown_location), error.what(), false};
    } catch (...) {
        return {std::string(unknown_location), "an exception of an unknown type", false};
    }
}

void print_fault(std::string_view location, std::string_view message) {
    fmt::print(stderr, "{}\n", fault_description(location, message));
    std::fflush(stderr);
}

}  // namespace

void fault(std::string_view message, std::source_location where) {
    write_crash_report(location_text(where), message);
    throw Fault(std::string(message), where);
}

void install_crash_hook() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        previous_terminate = std::set_terminate(on_terminate);
        install_fatal_signal_handlers(logs_dir());
    });
}

int run_with_crash_guard(const std::function<int()>& body) {
    try {
        return body();
    } catch (...) {
        const CaughtFault caught = describe_caught(std::current_exception());
        if (!caught.reported) write_crash_report(caught.location, caught.message);
        print_fault(caught.location, caught.message);
    }
    return fault_exit_code;
}

void report_caught_exception(const std::exception_ptr& caught) noexcept {
    try {
        const CaughtFault fault = describe_caught(caught);
        if (!fault.reported) write_crash_report(fault.location, fault.message);
    } catch (...) {
    }
}

}  // namespace tav
