// A program for the process tests to run. Its first argument picks what it does:
//   flood N        N rounds of a line to stdout and a 64 KiB block to stderr
//   exit N         exits with status N
//   raise N        raises signal N
//   fds            prints the numbers of its open descriptors, one a line
//   grandchild     starts a child, prints its pid, and both wait forever
//   wait-for-term  prints "started" to stdout and stderr, then waits; SIGTERM prints "terminated"
//   ignore-term    ignores SIGTERM, prints "started" and waits

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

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
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
