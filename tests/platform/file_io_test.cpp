#include "platform/file_io.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/descriptors.h"

namespace tav {
namespace {

// What is read up to the limit is kept; a byte past it fails the read, as a file that keeps
// growing would.
TEST(ReadAllWithin, ReadsUpToTheLimitAndNoFurther) {
    const struct {
        std::string before;  // already in the buffer
        std::size_t written;
        bool read;
    } cases[] = {
        {"", 100, true}, {"", 101, false}, {"", 0, true}, {"abc", 97, true}, {"abc", 98, false},
    };
    for (const auto& [before, written, read] : cases) {
        SCOPED_TRACE(testing::Message() << before.size() << " + " << written);
        std::expected<PipeEnds, int> pipe = open_pipe();
        ASSERT_TRUE(pipe);
        ASSERT_TRUE(write_all(pipe->write.get(), std::string(written, 'x')));
        pipe->write.reset();
        std::string out = before;
        EXPECT_EQ(read_all_within(pipe->read.get(), 100, out), read);
        if (read) {
            EXPECT_EQ(out.size(), before.size() + written);
        }
    }
}

// A prefix is taken from what is there, and the rest stays to be read.
TEST(ReadUpTo, AppendsAtMostTheCountAndLeavesTheRest) {
    const struct {
        std::string before;
        std::size_t written;
        std::size_t count;
        std::size_t taken;
    } cases[] = {
        {"", 10, 4, 4}, {"ab", 10, 4, 4}, {"", 3, 4, 3}, {"", 0, 4, 0}, {"", 4, 0, 0},
    };
    for (const auto& [before, written, count, taken] : cases) {
        SCOPED_TRACE(testing::Message() << before.size() << " + " << written << " up to " << count);
        std::expected<PipeEnds, int> pipe = open_pipe();
        ASSERT_TRUE(pipe);
        std::string bytes;
        for (std::size_t i = 0; i < written; ++i)
            bytes += static_cast<char>('a' + i);
        ASSERT_TRUE(write_all(pipe->write.get(), bytes));
        pipe->write.reset();
        std::string out = before;
        EXPECT_TRUE(read_up_to(pipe->read.get(), count, out));
        EXPECT_EQ(out, before + bytes.substr(0, taken));
        std::string rest;
        EXPECT_TRUE(read_all(pipe->read.get(), rest));
        EXPECT_EQ(rest, bytes.substr(taken));
    }
    // A failed read leaves what was there as it was.
    std::expected<PipeEnds, int> pipe = open_pipe();
    ASSERT_TRUE(pipe);
    std::string out = "ab";
    EXPECT_FALSE(read_up_to(pipe->write.get(), 4, out));
    EXPECT_EQ(out, "ab");
}

}  // namespace
}  // namespace tav
