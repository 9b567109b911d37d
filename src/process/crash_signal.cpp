// The fatal-signal half of the crash reports. Everything that runs in the handler is
// async-signal-safe: the text is put together in a stack buffer and written with open, write and
// close; the trace is the raw frame addresses; nothing allocates.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include <boost/stacktrace/safe_dump_to.hpp>

#include "base/version.h"
#include "process/crash_report_p.h"

namespace tav {
namespace {

struct FatalSignal {
    int number;
    std::string_view name;
};

constexpr std::array<FatalSignal, 5> fatal_signals = {{
    {SIGSEGV, "SIGSEGV (invalid memory access)"},
    {SIGBUS, "SIGBUS (bus error)"},
    {SIGFPE, "SIGFPE (arithmetic error)"},
    {SIGILL, "SIGILL (illegal instruction)"},
    {SIGABRT, "SIGABRT (abort)"},
}};

// The logs folder, set once at installation, NUL-terminated; empty when its path is too long.
std::array<char, 4096> logs_folder{};

constexpr std::size_t alternate_stack_bytes = 64 * 1024;
constexpr std::size_t max_frames = 64;

// Text gathered in a fixed buffer; what does not fit is dropped.
class FixedText {
  public:
    void add(std::string_view text) {
        for (char c : text) {
            if (used_ == buffer_.size()) return;
            buffer_[used_++] = c;
        }
    }
    void add_decimal(uint64_t value) {
        char digits[20];
        std::size_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (n > 0)
            add(std::string_view(&digits[--n], 1));
    }
    void add_hex(uintptr_t value) {
        add("0x");
        for (int shift = static_cast<int>(sizeof value * 8) - 4; shift >= 0; shift -= 4) {
            add(std::string_view(&"0123456789abcdef"[(value >> shift) & 0xf], 1));
        }
    }
    // The text so far with a NUL after it, or nothing when the NUL does not fit.
    const char* c_str() {
        if (used_ == buffer_.size()) return nullptr;
        buffer_[used_] = '\0';
        return buffer_.data();
    }
    std::string_view view() const { return {buffer_.data(), used_}; }

  private:
    std::array<char, 4096> buffer_;
    std::size_t used_ = 0;
};

void write_signal_report(std::string_view signal_name) {
    if (logs_folder[0] == '\0') return;
    // Taken first, before this function's own work shows in it.
    void* frames[max_frames];
    const std::size_t frame_count = boost::stacktrace::safe_dump_to(0, frames, sizeof frames);

    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const uint64_t seconds = now.tv_sec > 0 ? static_cast<uint64_t>(now.tv_sec) : 0;

    FixedText text;
    text.add(program_display_name);
    text.add(" ");
    text.add(program_version);
    text.add(" crash report\ntime: ");
    text.add_decimal(seconds);
    text.add("\nsystem: ");
    text.add(report_os);
    text.add(" ");
    text.add(build_architecture());
    text.add("\n\npanicked at ");
    text.add(unknown_location);
    text.add(":\nfatal signal ");
    text.add(signal_name);
    text.add("\n\nbacktrace:\n");
    for (std::size_t i = 0; i < frame_count && frames[i] != nullptr; ++i) {
        text.add("  ");
        text.add_decimal(i);
        text.add(": ");
        text.add_hex(reinterpret_cast<uintptr_t>(frames[i]));
        text.add("\n");
    }
    if (frame_count == 0) text.add("  (no frames)\n");

    mkdir(logs_folder.data(), 0700);
    clock_gettime(CLOCK_REALTIME, &now);
    FixedText path;
    path.add(logs_folder.data());
    path.add("/crash-");
    path.add_decimal(now.tv_sec > 0 ? static_cast<uint64_t>(now.tv_sec) : 0);
    path.add(".txt");
    const char* file_name = path.c_str();
    if (file_name == nullptr) return;
    const int fd = open(file_name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;
    std::string_view rest = text.view();
    while (!rest.empty()) {
        const ssize_t written = write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
    close(fd);
}

void on_fatal_signal(int number) {
    const int saved_errno = errno;
    if (!reported_on_this_thread()) {
        for (const FatalSignal& fatal : fatal_signals) {
            if (fatal.number == number) write_signal_report(fatal.name);
        }
    }
    // The default action ends the process: at once for the signal raised here, which is
    // delivered when the handler returns, and for a faulting instruction when it runs again.
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigemptyset(&default_action.sa_mask);
    sigaction(number, &default_action, nullptr);
    raise(number);
    errno = saved_errno;
}

}  // namespace

bool& reported_on_this_thread() {
    constinit thread_local bool reported = false;
    return reported;
}

void install_fatal_signal_handlers(const std::filesystem::path& logs) {
    const std::string& folder = logs.native();
    if (folder.size() < logs_folder.size()) {
        folder.copy(logs_folder.data(), folder.size());
        logs_folder[folder.size()] = '\0';
    }

    // The stack lives as long as the process. Without it the handler runs on the faulting stack.
    void* stack = mmap(nullptr, alternate_stack_bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (stack != MAP_FAILED) {
        stack_t alternate{};
        alternate.ss_sp = stack;
        alternate.ss_size = alternate_stack_bytes;
        if (sigaltstack(&alternate, nullptr) != 0) munmap(stack, alternate_stack_bytes);
    }

    struct sigaction action {};
    action.sa_handler = on_fatal_signal;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const FatalSignal& fatal : fatal_signals)
        sigaction(fatal.number, &action, nullptr);
}

}  // namespace tav
