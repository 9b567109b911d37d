// A program for the process tests to run. Its first argument picks what it does:
//   flood N        N rounds of a line to stdout and a 64 KiB block to stderr
//   exit N         exits with status N
//   raise N        raises signal N
//   fds            prints the numbers of its open descriptors, one a line
//   grandchild     starts a child, prints its pid, and both wait forever
//   wait-for-term  prints "started" to stdout and stderr, then waits; SIGTERM prints "terminated"
//   ignore-term    ignores SIGTERM, prints "started" and waits
//   sum-input N T  writes T N times to stderr, then reads stdin to its end and prints the count
//                  and FNV-1a hash of the bytes ("COUNT HASH")
//   close-input    closes stdin and waits
//   take-then-flood N M  reads N bytes of stdin (fewer when it ends), then writes M bytes of 'x'
//                  to stdout
//   quiet-reader N closes stdout and stderr, reads stdin to its end, exits 0 when that was N bytes
//   leave-grandchild S  starts a child that sleeps S seconds, prints its pid and exits at once
//   relay          copies descriptor 3 to descriptor 4 until 3 ends, then exits 0

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void write_text(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n <= 0) std::_Exit(2);
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

[[noreturn]] void wait_forever() {
    for (;;)
        pause();
}

// Reads up to `limit` bytes of stdin (all of it by default), giving each block to `use`; gives
// the count read.
template <class Use>
std::uint64_t read_input(Use use, std::uint64_t limit = UINT64_MAX) {
    static char buffer[64 * 1024];
    std::uint64_t count = 0;
    while (count < limit) {
        const std::uint64_t want = std::min<std::uint64_t>(sizeof buffer, limit - count);
        const ssize_t n = read(STDIN_FILENO, buffer, want);
        if (n < 0) std::_Exit(3);
        if (n == 0) break;
        use(std::string_view(buffer, static_cast<std::size_t>(n)));
        count += static_cast<std::uint64_t>(n);
    }
    return count;
}

void on_term(int) {
    constexpr std::string_view text = "terminated\n";
    [[maybe_unused]] const ssize_t n = write(STDOUT_FILENO, text.data(), text.size());
    _exit(0);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc > 1 ? argv[1] : "";
    const int number = argc > 2 ? std::atoi(argv[2]) : 0;
    if (mode == "flood") {
        for (int i = 0; i < number; ++i) {
            write_text(STDOUT_FILENO, "out " + std::to_string(i) + "\n");
            write_text(STDERR_FILENO, std::string(64 * 1024, static_cast<char>('a' + i % 26)));
        }
        return 0;
    }
    if (mode == "exit") return number;
    if (mode == "raise") {
        raise(number);
        return 0;
    }
    if (mode == "fds") {
        DIR* dir = opendir("/proc/self/fd");
        if (dir == nullptr) return 2;
        while (const dirent* entry = readdir(dir)) {
            const std::string_view fd = entry->d_name;
            if (fd != "." && fd != ".." && std::atoi(entry->d_name) != dirfd(dir)) {
                write_text(STDOUT_FILENO, std::string(fd) + "\n");
            }
        }
        closedir(dir);
        return 0;
    }
    if (mode == "relay") {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(3, buffer, sizeof buffer);
            if (n < 0) return 3;
            if (n == 0) return 0;
            write_text(4, std::string_view(buffer, static_cast<std::size_t>(n)));
        }
    }
    if (mode == "grandchild") {
        const pid_t pid = fork();
        if (pid == 0) wait_forever();
        write_text(STDOUT_FILENO, std::to_string(pid) + "\n");
        wait_forever();
    }
    if (mode == "wait-for-term") {
        signal(SIGTERM, on_term);
        write_text(STDOUT_FILENO, "started\n");
        write_text(STDERR_FILENO, "started on stderr\n");
        wait_forever();
    }
    if (mode == "ignore-term") {
        signal(SIGTERM, SIG_IGN);
        write_text(STDOUT_FILENO, "started\n");
        wait_forever();
    }
    if (mode == "sum-input") {
        std::string spill;
        for (int i = 0; i < number; ++i)
            spill += argc > 3 ? argv[3] : "";
        write_text(STDERR_FILENO, spill);
        std::uint64_t hash = 14695981039346656037u;
        const std::uint64_t count = read_input([&hash](std::string_view bytes) {
            for (const char c : bytes)
                hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211u;
        });
        write_text(STDOUT_FILENO, std::to_string(count) + " " + std::to_string(hash) + "\n");
        return 0;
    }
    if (mode == "close-input") {
        close(STDIN_FILENO);
        wait_forever();
    }
    if (mode == "take-then-flood") {
        read_input([](std::string_view) {}, static_cast<std::uint64_t>(number));
        const std::string block(64 * 1024, 'x');
        for (long long left = argc > 3 ? std::atoll(argv[3]) : 0; left > 0;) {
            const std::size_t size = static_cast<std::size_t>(std::min<long long>(left, 64 * 1024));
            write_text(STDOUT_FILENO, std::string_view(block).substr(0, size));
            left -= static_cast<long long>(size);
        }
        return 0;
    }
    if (mode == "quiet-reader") {
        close(STDOUT_FILENO);
        close(STDERR_FILENO);
        return read_input([](std::string_view) {}) == static_cast<std::uint64_t>(number) ? 0 : 1;
    }
    if (mode == "leave-grandchild") {
        const pid_t pid = fork();
        if (pid == 0) {
            sleep(static_cast<unsigned>(number));
            _exit(0);
        }
        write_text(STDOUT_FILENO, std::to_string(pid) + "\n");
        return 0;
    }
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
