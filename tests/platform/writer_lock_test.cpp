#include "platform/writer_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/atomic_file.h"
#include "platform/errno_text.h"
#include "tests/platform/test_files.h"

namespace tav {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Writers that read the file, add one and write it back whole under the lock lose no step, though
// each lets go by removing the lock file that the next may already have opened.
TEST(WriterLock, WritersOfOneFileTakeTurnsAndLeaveNoLockFile) {
    TempDir tmp;
    const fs::path file = tmp.path() / "count.txt";
    test::write_file(file, "0");
    constexpr int writers = 4;
    constexpr int steps = 150;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([&] {
            for (int step = 0; step < steps; ++step) {
                const std::expected<WriterLock, int> lock = WriterLock::take(file);
                ASSERT_TRUE(lock) << errno_text(lock.error());
                const int count = std::stoi(test::read_file(file));
                std::this_thread::yield();
                ASSERT_TRUE(write_file_atomic(file, std::to_string(count + 1)));
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(test::read_file(file), std::to_string(writers * steps));
    EXPECT_EQ(test::names_in(tmp.path()), std::set<std::string>{"count.txt"});
}

// Every name of one file shares its lock: a writer through a link waits for the one holding the
// real name, until it gives up.
TEST(WriterLock, ANameThroughALinkSharesTheLockAndAWaitCanBeGivenUp) {
    TempDir tmp;
    fs::create_directory(tmp.path() / "real");
    const fs::path file = tmp.path() / "real" / "talk.tavrodoc";
    test::write_file(file, "{}");
    fs::create_symlink("real/talk.tavrodoc", tmp.path() / "link.tavrodoc");

    const std::expected<WriterLock, int> held = WriterLock::take(file);
    ASSERT_TRUE(held);
    EXPECT_TRUE(guards(*held, tmp.path() / "link.tavrodoc"));
    EXPECT_FALSE(guards(*held, tmp.path() / "other.tavrodoc"));
    int asked = 0;
    const std::expected<WriterLock, int> waiting =
        WriterLock::take(tmp.path() / "link.tavrodoc", [&] { return ++asked == 3; });
    ASSERT_FALSE(waiting);
    EXPECT_EQ(waiting.error(), ECANCELED);
    EXPECT_EQ(asked, 3);
}

// What stands at the lock file's name is opened without following a link and without waiting on
// a FIFO: a writer fails at once rather than lock through it or hang.
TEST(WriterLock, ALockFileThatIsNotARegularFileIsRefused) {
    TempDir tmp;
    const fs::path file = tmp.path() / "talk.tavrodoc";
    const fs::path lock_file = tmp.path() / ".talk.tavrodoc.lock";
    const struct {
        const char* what;
        std::function<void()> make;
        int error;
    } cases[] = {
        {"a link", [&] { fs::create_symlink(tmp.path() / "elsewhere", lock_file); }, ELOOP},
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(lock_file.c_str(), 0600), 0); }, not_regular_file},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const std::expected<WriterLock, int> lock = WriterLock::take(file);
        ASSERT_FALSE(lock);
        EXPECT_EQ(lock.error(), c.error);
        EXPECT_FALSE(fs::exists(tmp.path() / "elsewhere"));
        fs::remove(lock_file);
    }
}

}  // namespace
}  // namespace tav
