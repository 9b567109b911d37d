#include "mcp/protocol/request_json.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>

#include <gtest/gtest.h>

// Every allocation of this test program goes through here, so a test can let a thread allocate
// only so much: past the cap, that allocation and every later one throw, as on a computer out of
// memory.
namespace {
thread_local std::optional<std::size_t> allocation_cap;
}  // namespace

void* operator new(std::size_t bytes) {
    if (allocation_cap) {
        if (bytes > *allocation_cap) {
            allocation_cap = 0;
            throw std::bad_alloc();
        }
        *allocation_cap -= bytes;
    }
    if (void* memory = std::malloc(bytes == 0 ? 1 : bytes)) return memory;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}
[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace tav {
namespace {

// `count` ones, "1,1,...,1".
std::string ones(std::size_t count) {
    std::string text = "1";
    for (std::size_t i = 1; i < count; ++i)
        text += ",1";
    return text;
}

std::string points_request(std::size_t count) {
    return R"({"params":{"points":[)" + ones(count) + "]}}";
}

// A reading that runs out of memory midway frees its part-built tree without allocating (nlohmann's
// own freeing would ask for a stack as large as the array, which here would end the program), and
// throws on.
TEST(RequestJson, FreesAPartBuiltTreeWithoutAllocating) {
    const std::string text = points_request(200'000);
    MemoryBudget::Reservation memory;
    allocation_cap = std::size_t{1} << 20;
    EXPECT_THROW((void)read_request_json(text, memory), std::bad_alloc);
    allocation_cap.reset();

    auto read = read_request_json(R"({"id":1})", memory);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->at("id"), 1);
}

// A reading's share shrinks to the text and what its value takes, or to the text alone when it is
// refused; the value of the largest text stays within its share.
TEST(RequestJson, ShrinksItsShareToWhatItTook) {
    MemoryBudget budget(std::size_t{4} << 30);
    const std::string points = points_request(100'000);
    const struct {
        std::string text;
        bool read;
    } cases[] = {{points, true}, {"{oops", false}, {"[" + ones(1001) + "]", false}};
    for (const auto& c : cases) {
        auto memory = budget.reserve(request_reading_bytes(c.text.size()), {});
        ASSERT_TRUE(memory);
        const auto read = read_request_json(c.text, *memory);
        EXPECT_EQ(read.has_value(), c.read);
        if (c.read) {
            EXPECT_GT(memory->bytes(), c.text.size());
            EXPECT_LT(memory->bytes(), request_reading_bytes(c.text.size()));
        } else {
            EXPECT_EQ(memory->bytes(), c.text.size());
        }
    }
    EXPECT_EQ(request_reading_bytes(1000), 1000 + (std::size_t{64} << 20) + 8000);
}

}  // namespace
}  // namespace tav
