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

}  // namespace
}  // namespace tav
