#pragma once

#include <exception>
#include <functional>
#include <source_location>
#include <string>
#include <string_view>
#include <utility>

namespace tav {

// Crash reports: every internal fault, on any thread and whether or not something later catches
// it, leaves "crash-{unix seconds}.txt" in the logs folder (the version, the time, the system, the
// fault's location and message, and the faulting thread's stack trace). After each report only
// the 10 newest entries whose names begin with "crash-" are kept. Nothing that goes wrong while
// reporting is reported.

// An internal error: writes the report (the caller's file:line:column and the message, with the
// trace of this thread) and throws a Fault.
[[noreturn]] void fault(std::string_view message,
                        std::source_location where = std::source_location::current());

// What `fault` throws. Its report is already written when it is thrown, so a catcher only turns
// it into its own message. `what()` is the message.
class Fault : public std::exception {
  public:
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const { return message_; }
    const std::source_location& where() const { return where_; }

  private:
    Fault(std::string message, std::source_location where)
        : message_(std::move(message)), where_(where) {}
    friend void fault(std::string_view, std::source_location);

    std::string message_;
    std::source_location where_;
};

// Installs the process-wide hooks, once, at start-up (before any other thread starts); the logs
// folder is found (and made) then, for the signal handlers, which cannot look for it later:
// - std::set_terminate, chained to the handler it replaces: an exception that escapes a thread
//   with no catch gets a report (with its what() and an unknown location, or nothing new for a
//   Fault, whose report exists), then the previous handler runs (the default prints the exception
//   and aborts).
// - Handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT that write a report from the raw frame
//   addresses with async-signal-safe calls only, then restore the default action and raise the
//   signal again, so the process still dies by it. They run on an alternate stack for the calling
//   (main) thread, so a stack overflow there is reported too; other threads run them on their own
//   stacks, where an overflow dies by the signal without a report. A SIGABRT that follows a report
//   of the terminate hook on the same thread writes no second one. The signal path does not prune
//   the folder; the next report does.
void install_crash_hook();

// Runs the body and gives its exit code. A Fault or any other exception escaping it gives 101
// after the fault's description ("panicked at file:line:column:" and the message) has gone to
// standard error; an exception that is not a Fault gets its report here.
int run_with_crash_guard(const std::function<int()>& body);

// For a caller that catches an exception and carries on (one failed tool call): writes its report
// (the exception's what() at an unknown location, with this thread's trace), or nothing for a
// Fault, whose report exists. `caught` must hold an exception.
void report_caught_exception(const std::exception_ptr& caught) noexcept;

}  // namespace tav
