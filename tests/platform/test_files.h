#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include <gtest/gtest.h>

#include "tests/platform/build_tree.h"

namespace tav::test {

// A new folder of its own, removed with its content. It lies in the build tree, not in the
// system's temporary folder: that may forbid running files, and tests run programs they write.
class TempDir {
  public:
    TempDir() {
        const std::filesystem::path root = TAV_TEST_TEMP;
        std::filesystem::create_directories(root);
        std::string pattern = (root / "tav-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The names in a folder; none when it is not there.
inline std::set<std::string> names_in(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        names.insert(it->path().filename().string());
    }
    return names;
}

// The file's bytes as far as they could be read; empty when it can't be opened. Never throws: a
// /proc file of a process that ends while it is read fails its read (ESRCH), which an ifstream
// turns into an exception.
inline std::string read_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return bytes;
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The permission bits of the path itself (a link is not followed).
inline mode_t permissions(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// A node that is neither a regular file nor a folder, for a test that must see it left alone: a
// character device with /dev/null's numbers (so a write into it loses nothing) where this process
// may make one (as root), else a FIFO.
inline void make_device_node(const std::filesystem::path& path) {
    if (mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) != 0) {
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
    }
}

// The path itself (a link is not followed) as the file system knows it: what replaces it, even
// with a node of the same kind, changes this.
struct NodeIdentity {
    ino_t inode = 0;
    mode_t mode = 0;
    dev_t device_numbers = 0;
    friend bool operator==(const NodeIdentity&, const NodeIdentity&) = default;
};

inline NodeIdentity node_identity(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0) << path;
    return {info.st_ino, info.st_mode, info.st_rdev};
}

// Sets the time the path itself (a link is not followed) was last changed to `age` ago.
inline void set_changed_ago(const std::filesystem::path& path, std::chrono::seconds age) {
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= age.count();
    times[1] = times[0];
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Sets the time the path itself (a link is not followed) was last written and read to `seconds`
// after the epoch, exactly, so that entries can share one time.
inline void set_written_at(const std::filesystem::path& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// The id of a process that has ended and been reaped.
inline pid_t dead_pid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    EXPECT_EQ(waitpid(pid, nullptr, 0), pid);
    return pid;
}

// Whether this process has no child left, running or unreaped.
inline bool no_children_left() {
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

// Waits a generous while (20 s) until `condition` holds; whether it did.
template <class Condition>
bool holds_soon(Condition condition) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Waits a generous while for a file to appear.
inline bool appears(const std::filesystem::path& path) {
    return holds_soon([&] { return std::filesystem::exists(path); });
}

// Waits a generous while until a process just started runs with its arguments: the starter
// resumes once the exec has begun, before the kernel has set the new program's arguments, and
// /proc/PID/cmdline reads empty until then.
inline bool runs_with_its_arguments(pid_t pid) {
    const std::string command_line = "/proc/" + std::to_string(pid) + "/cmdline";
    return holds_soon([&] { return !read_file(command_line).empty(); });
}

}  // namespace tav::test
